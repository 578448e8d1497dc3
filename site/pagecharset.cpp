/*
 * Chooses one encoding name for a page and decodes the page's bytes with it. decodePage takes the
 * first source that yields a label, encodingForLabel turns that label into a name for
 * QStringDecoder, and the decoder makes the text. The header value and the meta tags are both read
 * by charsetValue, so they follow the same forgiving syntax. No state is kept between calls.
 */
#include "pagecharset.h"

#include <QByteArrayAlgorithms>
#include <QStringDecoder>

#include <algorithm>
#include <initializer_list>

namespace {

constexpr QByteArrayView DefaultEncoding("windows-1252");

// How much of the page is searched for a <meta> naming the character set.
constexpr qsizetype MetaScanBytes = 4096;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The first occurrence of needle (small letters) in text at or after from, in any letter case.
qsizetype indexOfNoCase(QByteArrayView text, QByteArrayView needle, qsizetype from)
{
    // The bound keeps the comparison inside text; a needle longer than what remains is not
    // compared and gives -1.
    for (qsizetype at = from; at + needle.size() <= text.size(); ++at) {
        if (qstrnicmp(text.data() + at, needle.size(), needle.data(), needle.size()) == 0)
            return at;
    }
    return -1;
}

// The value after the first "charset" in text (up to a quote, space, ';' or '>'), or empty.
QByteArray charsetValue(QByteArrayView text)
{
    const qsizetype key = indexOfNoCase(text, "charset", 0);
    if (key < 0)
        return {};
    // Steps over the seven letters of "charset". With charset = "utf-8", the blanks before "=" are
    // skipped, then the blank and the quote after it, and the closing quote ends the value: utf-8.
    qsizetype at = key + 7;
    while (at < text.size() && isSpace(text[at]))
        ++at;
    if (at >= text.size() || text[at] != '=')
        return {};
    ++at;
    while (at < text.size() && (isSpace(text[at]) || text[at] == '"' || text[at] == '\''))
        ++at;
    qsizetype end = at;
    // The "/" ends the value too, so an unquoted charset=utf-8/ in a self-closed tag gives utf-8.
    while (end < text.size() && !isSpace(text[end]) && text[end] != '"' && text[end] != '\'' &&
           text[end] != ';' && text[end] != '>' && text[end] != '/')
        ++end;
    return text.sliced(at, end - at).toByteArray();
}

QByteArray metaCharset(QByteArrayView body)
{
    const QByteArrayView head = body.first(std::min(body.size(), MetaScanBytes));
    for (qsizetype meta = indexOfNoCase(head, "<meta", 0); meta >= 0;
         meta = indexOfNoCase(head, "<meta", meta + 5)) {
        // A tag without ">" within the scanned bytes is searched up to their end. The whole tag is
        // searched, so a charset attribute and a content="text/html; charset=..." are found alike.
        qsizetype end = head.indexOf('>', meta);
        if (end < 0)
            end = head.size();
        const QByteArray label = charsetValue(head.sliced(meta, end - meta));
        if (!label.isEmpty())
            return label;
    }
    return {};
}

} // namespace

bool isHtmlContentType(QByteArrayView contentType)
{
    // Parameters are dropped before the comparison: "Text/HTML; charset=utf-8" is compared as
    // "text/html".
    const qsizetype semicolon = contentType.indexOf(';');
    const QByteArray type =
        contentType.first(semicolon < 0 ? contentType.size() : semicolon).trimmed().toByteArray().toLower();
    return type == "text/html" || type == "application/xhtml+xml";
}

QByteArray encodingForLabel(QByteArrayView label)
{
    const QByteArray name = label.trimmed().toByteArray().toLower();
    // The names browsers read as windows-1252.
    static const std::initializer_list<QByteArrayView> westernLabels = {
        "ansi_x3.4-1968", "ascii",        "cp1252",   "cp819",      "csisolatin1",     "ibm819", "iso-8859-1",
        "iso-ir-100",     "iso8859-1",    "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1",     "latin1",
        "us-ascii",       "windows-1252", "x-cp1252"};
    // A name outside the table is passed on in small letters without a check; decodePage finds out
    // whether the decoder knows it.
    if (name.isEmpty() ||
        std::find(westernLabels.begin(), westernLabels.end(), QByteArrayView(name)) != westernLabels.end())
        return DefaultEncoding.toByteArray();
    return name;
}

QString decodePage(const QByteArray& body, QByteArrayView contentType)
{
    QByteArray encoding;
    qsizetype bomSize = 0;
    if (body.startsWith("\xEF\xBB\xBF")) {
        encoding = "utf-8";
        bomSize = 3;
    } else if (body.startsWith("\xFE\xFF")) {
        encoding = "utf-16be";
        bomSize = 2;
    } else if (body.startsWith("\xFF\xFE")) {
        encoding = "utf-16le";
        bomSize = 2;
    } else {
        const qsizetype semicolon = contentType.indexOf(';');
        // Only the part from the ";" on is searched, so a header without parameters leaves the
        // choice to the page. A utf-16 label from the header is kept; the correction below is for
        // the page's own label.
        QByteArray label = semicolon < 0 ? QByteArray() : charsetValue(contentType.sliced(semicolon));
        if (label.isEmpty()) {
            label = metaCharset(body);
            // A page whose bytes can be read to find its <meta> is not UTF-16, whatever the <meta> says.
            if (label.toLower().startsWith("utf-16"))
                label = "utf-8";
        }
        encoding = encodingForLabel(label);
    }

    QStringDecoder decoder(encoding.constData());
    // data() can serve as a C string here because the view covers a string literal, which ends in
    // a zero byte.
    if (!decoder.isValid())
        decoder = QStringDecoder(DefaultEncoding.data());
    // bomSize is above zero only when the body starts with that many mark bytes, so the slice
    // stays in range even for an empty body.
    return decoder.decode(QByteArrayView(body).sliced(bomSize));
}
