#include "markupdepth.h"

#include <QByteArrayAlgorithms>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

using Names = std::initializer_list<const char*>;

// Elements that never hold content, and those whose content is raw text rather than markup.
constexpr Names VoidElements = {"area",  "base",  "basefont", "bgsound", "br",    "col",
                                "embed", "frame", "hr",       "img",     "input", "keygen",
                                "link",  "meta",  "param",    "source",  "track", "wbr"};
constexpr Names RawTextElements = {"script", "style",  "textarea", "title",
                                   "xmp",    "iframe", "noembed",  "noframes"};

// A start tag of one of `names` closes an open element of the same kind, looking no further out than the
// nearest of `boundaries` (a new cell closes the open cell of its row, not one of an enclosing table).
struct ImpliedEnd
{
    Names names;
    Names boundaries;
};
const ImpliedEnd ImpliedEnds[] = {
    {{"p"}, {"table", "td", "th", "button"}}, {{"li"}, {"ul", "ol"}}, {{"dt", "dd"}, {"dl"}},
    {{"td", "th"}, {"tr", "table"}},          {{"tr"}, {"table"}},    {{"option"}, {"select", "datalist"}},
};

// How far in from the innermost element a closing tag or an implied end looks for its element.
constexpr std::size_t SearchDepth = 32;

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool endsTagName(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/' || c == '>';
}

bool sameName(QByteArrayView a, const char* b)
{
    return qstrnicmp(a.data(), a.size(), b) == 0;
}

bool isOneOf(QByteArrayView name, Names names)
{
    return std::any_of(names.begin(), names.end(), [name](const char* n) { return sameName(name, n); });
}

bool sameName(QByteArrayView a, QByteArrayView b)
{
    return qstrnicmp(a.data(), a.size(), b.data(), b.size()) == 0;
}

// Closes the innermost open element that matches, with everything inside it, unless a boundary comes first
// or it lies deeper than SearchDepth.
template <typename Matches, typename IsBoundary>
void closeInnermost(std::vector<QByteArrayView>& open, Matches matches, IsBoundary isBoundary)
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

void closeByEndTag(std::vector<QByteArrayView>& open, QByteArrayView name)
{
    closeInnermost(
        open, [name](QByteArrayView e) { return sameName(e, name); }, [](QByteArrayView) { return false; });
}

void closeByStartTag(std::vector<QByteArrayView>& open, QByteArrayView name)
{
    for (const ImpliedEnd& rule : ImpliedEnds) {
        if (isOneOf(name, rule.names)) {
            closeInnermost(
                open, [&rule](QByteArrayView e) { return isOneOf(e, rule.names); },
                [&rule](QByteArrayView e) { return isOneOf(e, rule.boundaries); });
            return;
        }
    }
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

} // namespace

int estimatedNestingDepth(QByteArrayView html, int limit)
{
    std::vector<QByteArrayView> open;
    std::size_t deepest = 0;
    const qsizetype size = html.size();
    qsizetype pos = 0;
    while (pos < size) {
        const qsizetype lt = html.indexOf('<', pos);
        if (lt < 0 || lt + 1 >= size)
            break;
        if (html.sliced(lt).startsWith("<!--")) {
            const qsizetype end = html.indexOf("-->", lt + 4);
            if (end < 0)
                break;
            pos = end + 3;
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
        const qsizetype gt = html.indexOf('>', nameEnd);
        if (gt < 0)
            break;
        const QByteArrayView name = html.sliced(nameStart, nameEnd - nameStart);
        pos = gt + 1;

        if (closing) {
            closeByEndTag(open, name);
            continue;
        }
        if (html[gt - 1] == '/' || isOneOf(name, VoidElements))
            continue;
        if (isOneOf(name, RawTextElements)) {
            pos = rawTextEnd(html, pos, name);
            continue;
        }
        closeByStartTag(open, name);
        open.push_back(name);
        if (open.size() > static_cast<std::size_t>(limit))
            return limit + 1;
        deepest = std::max(deepest, open.size());
    }
    return static_cast<int>(deepest);
}
