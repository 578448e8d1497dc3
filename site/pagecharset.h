#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Turning a fetched page's bytes into text, choosing the character set as browsers do: a byte-order mark
// first, then the charset of the Content-Type header, then a <meta charset> or http-equiv Content-Type near
// the top of the page, and Windows-1252 when none says.

// Whether a Content-Type header value names an HTML document (text/html or application/xhtml+xml).
bool isHtmlContentType(QByteArrayView contentType);

// The encoding a charset label stands for: iso-8859-1, latin1, us-ascii and their other names read as
// windows-1252, as browsers read them; an empty label is windows-1252 too.
QByteArray encodingForLabel(QByteArrayView label);

// The page's text, decoded with the character set chosen as above (an unknown label falls back to
// windows-1252).
QString decodePage(const QByteArray& body, QByteArrayView contentType);
