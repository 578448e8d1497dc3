#pragma once

#include <QByteArrayView>

#include <gumbo.h>

#include <chrono>
#include <cstddef>
#include <memory>

// What one page's parse may spend: the HTML parser's time grows with the square of the nesting depth, and
// the tokenizer states that decide how a page nests are too many to foresee from the markup, so the parse
// itself is kept within a bound.
struct ParseBudget
{
    std::chrono::milliseconds time;
    std::size_t bytes; // held by the tree and the parser's working state at any one time
};

// A gumbo parse of a UTF-8 page that is abandoned as soon as it goes over its budget. Every block the parser
// takes comes from a pool of this object's own, which checks the budget as it hands blocks out; when the
// budget is spent the parse is left at once (the parser is C and holds nothing but its pool's blocks) and the
// pool is freed whole. The tree is freed the same way, with its pool.
class BoundedParse
{
public:
    BoundedParse(QByteArrayView utf8, ParseBudget budget);
    ~BoundedParse();
    BoundedParse(const BoundedParse&) = delete;
    BoundedParse& operator=(const BoundedParse&) = delete;

    // The root element; null when the parse was abandoned.
    const GumboNode* root() const;

    struct Pool;

private:
    std::unique_ptr<Pool> m_pool;
    GumboOutput* m_output = nullptr;
};
