#include "markupdepth.h"

#include <QByteArrayAlgorithms>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// What the estimate needs to know of an element name, looked up once per tag.
enum Kind : unsigned {
    Void = 1u << 0,    // never holds content
    RawText = 1u << 1, // its content is raw text rather than markup (in HTML; inside svg or math the same
                       // names are ordinary elements)
    // Bounds the parser's default scope: an end tag does not close an element outside the nearest of these.
    // MathML's text and SVG's HTML integration points are among them.
    DefaultScope = 1u << 2,
    TableScope = 1u << 3, // bounds the table scope, in which table parts' end tags look
    TablePart = 1u << 4,  // its end tag is looked for in table scope: a cell's end closes what it left open
    // The parser's special elements: an end tag of any other element stops at them, and a new li, dt or dd
    // looks no further out than the nearest one (address, div and p aside).
    Special = 1u << 5,
    ClosesParagraph = 1u << 6, // a start tag that closes an open p first (table only in standards mode)
    Heading = 1u << 7,
    ForeignRoot = 1u << 8,      // svg, math
    IntegrationPoint = 1u << 9, // brings HTML back inside svg or math
    ListItem = 1u << 10,
    DefinitionItem = 1u << 11, // dt, dd
    Cell = 1u << 12,
    Row = 1u << 13,
    Option = 1u << 14,
    OptionGroup = 1u << 15,
    Paragraph = 1u << 16,
    Button = 1u << 17,
    List = 1u << 18, // ol, ul: bound the list item scope
    BodyOrHtml = 1u << 19,
    AddressDivP = 1u << 20,
    Plaintext = 1u << 21,
};

struct NameKind
{
    const char* name;
    unsigned kind;
};

constexpr unsigned SD = Special | DefaultScope;
constexpr unsigned SP = Special | ClosesParagraph;

const NameKind NameKinds[] = {
    {"address", SP | AddressDivP},
    {"annotation-xml", SD | IntegrationPoint},
    {"applet", SD},
    {"area", Special | Void},
    {"article", SP},
    {"aside", SP},
    {"base", Special | Void},
    {"basefont", Special | Void},
    {"bgsound", Special | Void},
    {"blockquote", SP},
    {"body", Special | BodyOrHtml},
    {"br", Special | Void},
    {"button", Special | Button},
    {"caption", SD | TablePart},
    {"center", SP},
    {"col", Special | Void},
    {"colgroup", Special},
    {"dd", SP | DefinitionItem},
    {"desc", SD | IntegrationPoint},
    {"details", SP},
    {"dialog", ClosesParagraph},
    {"dir", SP},
    {"div", SP | AddressDivP},
    {"dl", SP},
    {"dt", SP | DefinitionItem},
    {"embed", Special | Void},
    {"fieldset", SP},
    {"figcaption", SP},
    {"figure", SP},
    {"footer", SP},
    {"foreignobject", SD | IntegrationPoint},
    {"form", SP},
    {"frame", Special | Void},
    {"frameset", Special},
    {"h1", SP | Heading},
    {"h2", SP | Heading},
    {"h3", SP | Heading},
    {"h4", SP | Heading},
    {"h5", SP | Heading},
    {"h6", SP | Heading},
    {"head", Special},
    {"header", SP},
    {"hgroup", SP},
    {"hr", Special | Void},
    {"html", SD | TableScope | BodyOrHtml},
    {"iframe", Special | RawText},
    {"img", Special | Void},
    {"input", Special | Void},
    {"keygen", Special | Void},
    {"li", SP | ListItem},
    {"link", Special | Void},
    {"listing", SP},
    {"main", SP},
    {"marquee", SD},
    {"math", ForeignRoot},
    {"menu", SP},
    {"meta", Special | Void},
    {"mi", SD | IntegrationPoint},
    {"mn", SD | IntegrationPoint},
    {"mo", SD | IntegrationPoint},
    {"ms", SD | IntegrationPoint},
    {"mtext", SD | IntegrationPoint},
    {"nav", SP},
    {"noembed", Special | RawText},
    {"noframes", Special | RawText},
    {"noscript", Special},
    {"object", SD},
    {"ol", SP | List},
    {"optgroup", OptionGroup},
    {"option", Option},
    {"p", SP | Paragraph | AddressDivP},
    {"param", Special | Void},
    {"plaintext", Special | Plaintext},
    {"pre", SP},
    {"script", Special | RawText},
    {"section", SP},
    {"select", Special},
    {"source", Special | Void},
    {"style", Special | RawText},
    {"summary", SP},
    {"svg", ForeignRoot},
    {"table", SD | TableScope | TablePart},
    {"tbody", Special | TablePart},
    {"td", SD | TablePart | Cell},
    {"template", SD | TableScope},
    {"textarea", Special | RawText},
    {"tfoot", Special | TablePart},
    {"th", SD | TablePart | Cell},
    {"thead", Special | TablePart},
    {"title", SD | RawText | IntegrationPoint},
    {"tr", Special | TablePart | Row},
    {"track", Special | Void},
    {"ul", SP | List},
    {"wbr", Special | Void},
    {"xmp", Special | RawText},
};

// The kind of an element name, in any letter case; 0 for the names the estimate treats alike (span, b,
// unknown tags ...).
unsigned kindOf(QByteArrayView name)
{
    static const auto* kinds = [] {
        auto* map = new std::unordered_map<std::string_view, unsigned>;
        for (const NameKind& entry : NameKinds)
            map->emplace(entry.name, entry.kind);
        return map;
    }();
    constexpr qsizetype LongestName = 16;
    if (name.size() > LongestName)
        return 0;
    char lower[LongestName];
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char c = name[i];
        lower[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    const auto found = kinds->find(std::string_view(lower, std::size_t(name.size())));
    return found == kinds->end() ? 0 : found->second;
}

struct OpenElement
{
    QByteArrayView name;
    unsigned kind;
};
using Stack = std::vector<OpenElement>;

// How far in from the innermost element a closing tag or an implied end looks for its element.
constexpr std::size_t SearchDepth = 32;

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool endsTagName(char c)
{
    return isSpace(c) || c == '/' || c == '>';
}

bool sameName(QByteArrayView a, QByteArrayView b)
{
    return qstrnicmp(a.data(), a.size(), b.data(), b.size()) == 0;
}

// Whether the innermost open elements are svg or math content rather than HTML (an integration point
// brings HTML back).
bool inForeignContent(const Stack& open)
{
    for (auto e = open.rbegin(); e != open.rend(); ++e) {
        if (e->kind & IntegrationPoint)
            return false;
        if (e->kind & ForeignRoot)
            return true;
    }
    return false;
}

// Closes the innermost open element that matches, with everything inside it, unless a boundary comes first
// or it lies deeper than SearchDepth.
template <typename Matches, typename IsBoundary>
void closeInnermost(Stack& open, Matches matches, IsBoundary isBoundary)
{
    const std::size_t lowest = open.size() > SearchDepth ? open.size() - SearchDepth : 0;
    for (std::size_t k = open.size(); k > lowest; --k) {
        if (matches(open[k - 1])) {
            open.resize(k - 1);
            return;
        }
        if (isBoundary(open[k - 1]))
            return;
    }
}

// The same, bounded by the elements of the given kinds.
template <typename Matches> void closeWithin(Stack& open, Matches matches, unsigned boundaries)
{
    closeInnermost(open, matches, [boundaries](const OpenElement& e) { return (e.kind & boundaries) != 0; });
}

void closeKind(Stack& open, unsigned kind, unsigned boundaries)
{
    closeWithin(
        open, [kind](const OpenElement& e) { return (e.kind & kind) != 0; }, boundaries);
}

void closeParagraph(Stack& open)
{
    closeKind(open, Paragraph, DefaultScope | Button);
}

void closeByEndTag(Stack& open, QByteArrayView name, unsigned kind)
{
    if (kind & BodyOrHtml)
        return; // the parser keeps both open and puts what follows in the body
    const auto matches = [name](const OpenElement& e) { return sameName(e.name, name); };
    if (kind & TablePart)
        closeWithin(open, matches, TableScope);
    else if (kind & Paragraph)
        closeParagraph(open);
    else if (kind & ListItem)
        closeWithin(open, matches, DefaultScope | List);
    else if (kind & Special)
        closeWithin(open, matches, DefaultScope);
    else // span, font, b and the like, svg's and math's own elements, unknown tags
        closeWithin(open, matches, Special);
}

// What a new HTML element closes before it opens.
void closeByStartTag(Stack& open, unsigned kind)
{
    if (kind & (ListItem | DefinitionItem)) {
        const unsigned same = kind & (ListItem | DefinitionItem);
        closeInnermost(
            open, [same](const OpenElement& e) { return (e.kind & same) != 0; },
            [](const OpenElement& e) { return (e.kind & Special) && !(e.kind & AddressDivP); });
    }
    if (kind & Cell)
        closeKind(open, Cell, TableScope);
    else if (kind & Row)
        closeKind(open, Row, TableScope);
    else if (kind & (Option | OptionGroup)) {
        if (!open.empty() && (open.back().kind & Option))
            open.pop_back();
    }
    if (kind & ClosesParagraph)
        closeParagraph(open);
    if ((kind & Heading) && !open.empty() && (open.back().kind & Heading))
        open.pop_back();
}
// Where the end tag of a raw-text element begins (the size of the text when it has none).
qsizetype rawTextEnd(QByteArrayView html, qsizetype from, QByteArrayView name)
{
    for (qsizetype at = html.indexOf("</", from); at >= 0; at = html.indexOf("</", at + 2)) {
        const qsizetype after = at + 2 + name.size();
        if (after <= html.size() && sameName(html.sliced(at + 2, name.size()), name) &&
            (after == html.size() || endsTagName(html[after])))
            return at;
    }
    return html.size();
}

// Where a comment that opens at `lt` ("<!--") ends, past its last character; -1 when it runs to the end.
// "<!-->" and "<!--->" are whole comments, and "--!>" ends one as "-->" does.
qsizetype commentEnd(QByteArrayView html, qsizetype lt)
{
    const qsizetype body = lt + 4;
    if (html.sliced(body).startsWith(">"))
        return body + 1;
    if (html.sliced(body).startsWith("->"))
        return body + 2;
    const qsizetype plain = html.indexOf("-->", body);
    const qsizetype bang = html.indexOf("--!>", body);
    if (plain < 0 && bang < 0)
        return -1;
    if (bang < 0 || (plain >= 0 && plain < bang))
        return plain + 3;
    return bang + 4;
}

// The ">" that ends a tag whose name ends at `from`, skipping quoted attribute values; -1 when there is none.
// Sets selfClosing when the tag ends in "/>".
qsizetype tagEnd(QByteArrayView html, qsizetype from, bool& selfClosing)
{
    const qsizetype size = html.size();
    qsizetype at = from;
    selfClosing = false;
    while (at < size) {
        const char c = html[at];
        if (c == '>') {
            selfClosing = at > from && html[at - 1] == '/';
            return at;
        }
        if (c != '=') {
            ++at;
            continue;
        }
        // An attribute's value: quoted, it may hold ">"; unquoted, it ends at a blank or ">".
        ++at;
        while (at < size && isSpace(html[at]))
            ++at;
        if (at < size && (html[at] == '"' || html[at] == '\'')) {
            const qsizetype close = html.indexOf(html[at], at + 1);
            if (close < 0)
                return -1;
            at = close + 1;
        } else {
            while (at < size && !isSpace(html[at]) && html[at] != '>')
                ++at;
        }
    }
    return -1;
}

} // namespace

int estimatedNestingDepth(QByteArrayView html, int limit)
{
    Stack open;
    std::size_t deepest = 0;
    const qsizetype size = html.size();
    qsizetype pos = 0;
    while (pos < size) {
        const qsizetype lt = html.indexOf('<', pos);
        if (lt < 0 || lt + 1 >= size)
            break;
        if (html.sliced(lt).startsWith("<!--")) {
            const qsizetype end = commentEnd(html, lt);
            if (end < 0)
                break;
            pos = end;
            continue;
        }
        const char next = html[lt + 1];
        if (next == '!' || next == '?') {
            const qsizetype end = html.indexOf('>', lt + 2);
            if (end < 0)
                break;
            pos = end + 1;
            continue;
        }
        const bool closing = next == '/';
        const qsizetype nameStart = lt + (closing ? 2 : 1);
        if (nameStart >= size || !isAsciiLetter(html[nameStart])) {
            pos = lt + 1;
            continue;
        }
        qsizetype nameEnd = nameStart;
        while (nameEnd < size && !endsTagName(html[nameEnd]))
            ++nameEnd;
        bool selfClosing = false;
        const qsizetype gt = tagEnd(html, nameEnd, selfClosing);
        if (gt < 0)
            break;
        const QByteArrayView name = html.sliced(nameStart, nameEnd - nameStart);
        const unsigned kind = kindOf(name);
        pos = gt + 1;

        if (closing) {
            closeByEndTag(open, name, kind);
            continue;
        }
        const bool foreign = inForeignContent(open);
        if ((kind & Void) || (selfClosing && (foreign || (kind & ForeignRoot))))
            continue;
        if (!foreign) {
            if (kind & Plaintext)
                break; // the rest of the page is its text
            if (kind & RawText) {
                pos = rawTextEnd(html, pos, name);
                continue;
            }
            closeByStartTag(open, kind);
        }
        open.push_back({name, kind});
        if (open.size() > static_cast<std::size_t>(limit))
            return limit + 1;
        deepest = std::max(deepest, open.size());
    }
    return static_cast<int>(deepest);
}
