#pragma once

#include <QString>

// The page text of an HTML document: the inner markup of its root element, serialised the way a browser's
// innerHTML gives it, followed by CR LF. Character references come out as the characters themselves (a page
// that writes "Hor&aacute;rio" reads "Horário"), tag names in small letters, and the parser's own additions
// (head, body, tbody) are in place.

namespace HtmlSerializer {

// Pages beyond these are refused with an empty page text rather than parsed: the parser's time grows with
// the square of the nesting depth, and no schedule page comes near either figure.
inline constexpr qsizetype MaxPageBytes = 8 * 1024 * 1024; // of UTF-8
inline constexpr int MaxNestingDepth = 512;

// The root element's inner markup followed by "\r\n"; empty when the page is over either cap.
QString pageText(const QString& html);

} // namespace HtmlSerializer
