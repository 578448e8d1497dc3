#include "boundedparse.h"

#include <csetjmp>
#include <cstdlib>
#include <utility>

// The blocks the parser holds, each behind a header that links it into the pool's list, so that an abandoned
// parse can be freed whole and a block freed by the parser can leave the list at once.
struct BoundedParse::Pool
{
    struct alignas(std::max_align_t) Header
    {
        Header* previous;
        Header* next;
        std::size_t bytes; // with the header
    };
    // Reading the clock on every block would cost more than the blocks; between two readings the parser
    // does at most a few tokens' work.
    static constexpr unsigned BlocksPerClockCheck = 64;

    Header* newest = nullptr;
    std::size_t heldBytes = 0;
    std::size_t maxBytes = 0;
    std::chrono::steady_clock::time_point deadline;
    unsigned blocksUntilClockCheck = 0;
    std::jmp_buf abandon;

    Pool() = default;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool()
    {
        while (newest)
            std::free(std::exchange(newest, newest->next));
    }
};

namespace {

using Pool = BoundedParse::Pool;

bool overTime(Pool& pool)
{
    if (pool.blocksUntilClockCheck > 0) {
        --pool.blocksUntilClockCheck;
        return false;
    }
    pool.blocksUntilClockCheck = Pool::BlocksPerClockCheck;
    return std::chrono::steady_clock::now() >= pool.deadline;
}

// The allocator gumbo calls. Leaving by longjmp skips only gumbo's own C frames and this one, none of which
// holds anything with a destructor. Running out of memory is one more way of going over budget.
void* allocateBlock(void* userdata, std::size_t size)
{
    Pool& pool = *static_cast<Pool*>(userdata);
    const std::size_t bytes = size + sizeof(Pool::Header);
    if (overTime(pool) || bytes < size || bytes > pool.maxBytes - pool.heldBytes)
        std::longjmp(pool.abandon, 1);
    auto* header = static_cast<Pool::Header*>(std::malloc(bytes));
    if (!header)
        std::longjmp(pool.abandon, 1);
    *header = Pool::Header{nullptr, pool.newest, bytes};
    if (pool.newest)
        pool.newest->previous = header;
    pool.newest = header;
    pool.heldBytes += bytes;
    return header + 1;
}

void freeBlock(void* userdata, void* pointer)
{
    if (!pointer)
        return;
    Pool& pool = *static_cast<Pool*>(userdata);
    Pool::Header* header = static_cast<Pool::Header*>(pointer) - 1;
    if (header->previous)
        header->previous->next = header->next;
    else
        pool.newest = header->next;
    if (header->next)
        header->next->previous = header->previous;
    pool.heldBytes -= header->bytes;
    std::free(header);
}

// The frame setjmp returns to twice: it holds no object with a destructor and changes no local after setjmp.
GumboOutput* parseOrAbandon(Pool& pool, const GumboOptions* options, const char* data, std::size_t size)
{
    if (setjmp(pool.abandon) != 0)
        return nullptr;
    return gumbo_parse_with_options(options, data, size);
}

} // namespace

BoundedParse::BoundedParse(QByteArrayView utf8, ParseBudget budget) : m_pool(std::make_unique<Pool>())
{
    m_pool->maxBytes = budget.bytes;
    m_pool->deadline = std::chrono::steady_clock::now() + budget.time;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = allocateBlock;
    options.deallocator = freeBlock;
    options.userdata = m_pool.get();
    options.max_errors = 0; // the error list is never read; keeping it costs memory on broken pages
    m_output = parseOrAbandon(*m_pool, &options, utf8.isNull() ? "" : utf8.data(),
                              static_cast<std::size_t>(utf8.size()));
    if (!m_output)
        m_pool.reset(); // what an abandoned parse had taken is not needed any more
}

// The tree goes with its pool, all at once: gumbo's own way of freeing it recurses once per level and
// overflows the stack on a deep tree.
BoundedParse::~BoundedParse() = default;

const GumboNode* BoundedParse::root() const
{
    return m_output ? m_output->root : nullptr;
}
