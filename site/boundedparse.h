#pragma once

#include <QByteArrayView>

#include <gumbo.h>

#include <chrono>
#include <cstddef>
#include <memory>

// The clock a parse's time budget is read on. It is read from a signal handler on the parsing thread, so
// now() must take no lock and allocate nothing.
class ParseClock
{
public:
    virtual ~ParseClock() = default;
    virtual std::chrono::steady_clock::time_point now() const noexcept = 0;
};

// The steady clock, which every parse uses unless handed another.
const ParseClock& steadyParseClock();

// What one page's parse may spend: the HTML parser's time grows with the square of the nesting depth, and
// the tokenizer states that decide how a page nests are too many to foresee from the markup, so the parse
// itself is kept within a bound.
struct ParseBudget
{
    std::chrono::milliseconds time;
    std::size_t bytes;                 // held by the tree and the parser's working state at any one time
    const ParseClock* clock = nullptr; // the steady clock when null
};

// A gumbo parse of a UTF-8 page that is abandoned as soon as it goes over its budget. Every block the parser
// takes comes from a pool of this object's own; when the budget is spent the parse is left at once (the
// parser is C and holds nothing but its pool's blocks) and the pool is freed whole. The tree is freed the
// same way, with its pool.
//
// The budget is checked as blocks are handed out and also on a tick every few milliseconds of the parse:
// much of the parser's work takes no blocks at all (text under a formatting element walks the whole stack
// of open elements for every character), so the blocks alone cannot say when the time is spent. The tick
// is a signal to the parsing thread; a parse may run on any thread, several at once.
class BoundedParse
{
public:
    BoundedParse(QByteArrayView utf8, ParseBudget budget);
    ~BoundedParse();
    BoundedParse(const BoundedParse&) = delete;
    BoundedParse& operator=(const BoundedParse&) = delete;

    // The root element; null when the parse was abandoned.
    const GumboNode* root() const;

    // How often the budget is checked while the parser takes no blocks.
    static constexpr std::chrono::milliseconds TickInterval{5};

    struct Pool;

private:
    std::unique_ptr<Pool> m_pool;
    GumboOutput* m_output = nullptr;
};
