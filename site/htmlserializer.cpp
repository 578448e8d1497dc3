/*
 * Parses HTML with Gumbo and writes the resulting tree back out as uniform markup. readPage
 * applies its limits from cheap to costly: size, estimated depth, then a parse under a budget.
 * appendInnerHtml walks the tree that comes back and checks the real depth on the way, while the
 * helpers settle names, escaping and end tags. A refusal at any stage yields an empty text and its
 * reason, never partial markup.
 */
#include "htmlserializer.h"

#include "boundedparse.h"
#include "markupdepth.h"
#include "treedepth.h"

#include <QByteArray>

#include <gumbo.h>

#include <cstring>
#include <vector>

namespace {

// The namespace is tested first because Gumbo gives an svg style or script the same tag value as
// the HTML one, yet there it is an ordinary element.
bool isHtmlTag(const GumboElement& element, std::initializer_list<GumboTag> tags)
{
    if (element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return false;
    for (GumboTag tag : tags) {
        if (element.tag == tag)
            return true;
    }
    return false;
}

// Elements written as a start tag alone: appendInnerHtml doesn't put them on its stack, so they
// get no end tag.
bool isVoid(const GumboElement& element)
{
    return isHtmlTag(element,
                     {GUMBO_TAG_AREA, GUMBO_TAG_BASE, GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND, GUMBO_TAG_BR,
                      GUMBO_TAG_COL, GUMBO_TAG_EMBED, GUMBO_TAG_FRAME, GUMBO_TAG_HR, GUMBO_TAG_IMG,
                      GUMBO_TAG_INPUT, GUMBO_TAG_KEYGEN, GUMBO_TAG_LINK, GUMBO_TAG_META, GUMBO_TAG_PARAM,
                      GUMBO_TAG_SOURCE, GUMBO_TAG_TRACK, GUMBO_TAG_WBR});
}

// Elements whose text is written out as it stands, without escaping.
bool holdsRawText(const GumboElement& element)
{
    return isHtmlTag(element, {GUMBO_TAG_STYLE, GUMBO_TAG_SCRIPT, GUMBO_TAG_XMP, GUMBO_TAG_IFRAME,
                               GUMBO_TAG_NOEMBED, GUMBO_TAG_NOFRAMES, GUMBO_TAG_PLAINTEXT});
}

QByteArray tagName(const GumboElement& element)
{
    // Works on a copy, since the call below narrows the piece in place from the whole tag to its
    // name: <Foo id=1> becomes Foo. The piece points into the page's UTF-8 buffer, which must
    // therefore outlive the tree.
    GumboStringPiece original = element.original_tag;
    gumbo_tag_from_original_text(&original);
    if (element.tag_namespace == GUMBO_NAMESPACE_SVG) {
        // SVG keeps mixed-case names such as foreignObject.
        if (const char* adjusted = gumbo_normalize_svg_tagname(&original))
            return QByteArray(adjusted);
    }
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return QByteArray(gumbo_normalized_tagname(element.tag));
    // A tag the parser does not know keeps the name it was written with; HTML names read in small letters.
    QByteArray name(original.data, static_cast<qsizetype>(original.length));
    return element.tag_namespace == GUMBO_NAMESPACE_HTML ? name.toLower() : name;
}

// The parser has already decoded references, so a bare & must be escaped again. The text a<b "c"
// becomes a&lt;b "c" between tags and a<b &quot;c&quot; in an attribute.
void appendEscaped(QByteArray& out, const char* text, bool inAttribute)
{
    for (const char* c = text; *c; ++c) {
        switch (*c) {
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += inAttribute ? "&quot;" : "\"";
            break;
        case '<':
            out += inAttribute ? "<" : "&lt;";
            break;
        case '>':
            out += inAttribute ? ">" : "&gt;";
            break;
        default:
            out += *c;
        }
    }
}

void appendStartTag(QByteArray& out, const GumboElement& element, const QByteArray& name)
{
    out += '<';
    out += name;
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
        out += ' ';
        // Gumbo strips the prefix from a namespaced attribute's name, so it is put back here. A
        // plain xmlns is in the XMLNS namespace too but never had a prefix.
        switch (attribute->attr_namespace) {
        case GUMBO_ATTR_NAMESPACE_XLINK:
            out += "xlink:";
            break;
        case GUMBO_ATTR_NAMESPACE_XML:
            out += "xml:";
            break;
        case GUMBO_ATTR_NAMESPACE_XMLNS:
            if (std::strcmp(attribute->name, "xmlns") != 0)
                out += "xmlns:";
            break;
        case GUMBO_ATTR_NAMESPACE_NONE:
            break;
        }
        out += attribute->name;
        // An attribute without a value has an empty one in the tree, so disabled comes out as
        // disabled="".
        out += "=\"";
        appendEscaped(out, attribute->value, true);
        out += '"';
    }
    out += '>';
}

// The children of root, serialised in document order; false, with the output left unfinished, when an
// element lies deeper than MaxNestingDepth (the root element counting 1). An explicit stack stands in for
// recursion, so the depth of the page never reaches the depth of the call stack.
bool appendInnerHtml(QByteArray& out, const GumboNode* root)
{
    struct Open
    {
        const GumboNode* node;
        QByteArray name;
        unsigned nextChild;
    };
    std::vector<Open> stack;
    stack.push_back({root, QByteArray(), 0});
    while (!stack.empty()) {
        Open& current = stack.back();
        const GumboElement& parent = current.node->v.element;
        // All children are written, so the element is closed. The bottom entry is the root, whose
        // own tags are not part of its inner markup.
        if (current.nextChild == parent.children.length) {
            if (stack.size() > 1) {
                out += "</";
                out += current.name;
                out += '>';
            }
            stack.pop_back();
            continue;
        }
        // nextChild moves on before any push, because a push may reallocate the stack and leave
        // current dangling; the walk later resumes at the following sibling.
        const auto* child = static_cast<const GumboNode*>(parent.children.data[current.nextChild++]);
        switch (child->type) {
        case GUMBO_NODE_ELEMENT:
        // The stack size is the parent's depth. With 512 entries open, a child would be the 513th
        // level and is refused, even a void one.
        case GUMBO_NODE_TEMPLATE: {
            // The pre-scan only estimates the depth; this is the depth of the tree the parser built.
            if (stack.size() >= static_cast<std::size_t>(HtmlSerializer::MaxNestingDepth))
                return false;
            const GumboElement& element = child->v.element;
            QByteArray name = tagName(element);
            appendStartTag(out, element, name);
            if (!isVoid(element))
                stack.push_back({child, std::move(name), 0}); // `current` is not used past this point
            break;
        }
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            // The parent decides: a<b inside a script must stay as it is, since raw text is not
            // decoded when read again.
            if (holdsRawText(parent))
                out += child->v.text.text;
            else
                appendEscaped(out, child->v.text.text, false);
            break;
        case GUMBO_NODE_COMMENT:
            out += "<!--";
            out += child->v.text.text;
            out += "-->";
            break;
        case GUMBO_NODE_DOCUMENT:
            break;
        }
    }
    return true;
}

} // namespace

namespace HtmlSerializer {

PageRead readPage(const QString& html, const ParseClock* clock)
{
    // A UTF-16 unit takes at least one byte in UTF-8, so a string over the cap by units is refused
    // before converting. The second test catches the rest: 5 million é make 10 million bytes.
    if (html.size() > MaxPageBytes)
        return {{}, PageOutcome::TooLarge};
    const QByteArray utf8 = html.toUtf8();
    if (utf8.size() > MaxPageBytes)
        return {{}, PageOutcome::TooLarge};
    if (estimatedNestingDepth(utf8, MaxNestingDepth) > MaxNestingDepth)
        return {{}, PageOutcome::TooDeep};

    // The time allowed follows the byte count: 2 MiB gets 1000 + 2 * 500 = 2000 ms.
    const BoundedParse document(utf8, ParseBudget{parseTimeBudget(utf8.size()), ParseByteBudget, clock});
    if (!document.root())
        return {{}, PageOutcome::OverBudget};
    QByteArray out;
    out.reserve(utf8.size() + utf8.size() / 8 + 64);
    // A failed walk leaves half a page in out, which is dropped here.
    if (isElement(document.root()) && !appendInnerHtml(out, document.root()))
        return {{}, PageOutcome::TooDeep};
    out += "\r\n";
    return {QString::fromUtf8(out), PageOutcome::Read};
}

QString pageText(const QString& html)
{
    // An empty result always means a refusal, as a page that was read ends in at least "\r\n".
    return readPage(html).text;
}

} // namespace HtmlSerializer
