#pragma once

#include "boundedparse.h"

#include <QString>

#include <chrono>
#include <cstddef>

// The page text of an HTML document: the inner markup of its root element, serialised the way a browser's
// innerHTML gives it, followed by CR LF. Character references come out as the characters themselves (a page
// that writes "Hor&aacute;rio" reads "Horário"), tag names in small letters, and the parser's own additions
// (head, body, tbody) are in place.

namespace HtmlSerializer {

// Pages beyond these are refused with an empty page text: the parser's time grows with the square of the
// nesting depth, and no schedule page comes near either figure. The depth is estimated before parsing, to
// refuse the plain cases cheaply, and measured on the tree the parser built.
inline constexpr qsizetype MaxPageBytes = 8 * 1024 * 1024; // of UTF-8
inline constexpr int MaxNestingDepth = 512;                // elements, the root element counting 1

// What the parse of one page may spend before it is abandoned (see BoundedParse). A schedule page takes a
// few milliseconds and a few times its size, and an ordinary page about 0.1 s per MiB (0.4 s under the
// sanitizers); the time allowed grows with the page so that only a parse slower than linear runs out of it.
// A page the depth estimate misjudges would otherwise hold its reader for minutes.
inline constexpr std::chrono::milliseconds ParseTimeFloor{1000};
inline constexpr std::chrono::milliseconds ParseTimePerMiB{500};
inline constexpr std::size_t ParseByteBudget = 512 * 1024 * 1024;

// The parse time allowed to a page of this many bytes of UTF-8.
constexpr std::chrono::milliseconds parseTimeBudget(qsizetype utf8Bytes)
{
    return ParseTimeFloor + ParseTimePerMiB * utf8Bytes / (1024 * 1024);
}

// What became of a page: its text, or why it has none.
enum class PageOutcome {
    Read,
    TooLarge,   // over MaxPageBytes
    TooDeep,    // nested deeper than MaxNestingDepth, by the estimate or in the tree the parser built
    OverBudget, // the parse was abandoned
};

struct PageRead
{
    QString text; // empty unless Read
    PageOutcome outcome;
};

// The root element's inner markup followed by "\r\n", or why there is none; the parse's time is read on
// clock (the steady clock when null).
PageRead readPage(const QString& html, const ParseClock* clock = nullptr);

// The page text alone: empty when the page is over any cap or budget.
QString pageText(const QString& html);

} // namespace HtmlSerializer
