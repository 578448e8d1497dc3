#include "boundedparse.h"

#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <utility>

#include <cerrno>
#include <unistd.h>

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
    // does at most a few tokens' work, and the tick covers the work that takes no blocks.
    static constexpr unsigned BlocksPerClockCheck = 64;

    Header* newest = nullptr;
    std::size_t heldBytes = 0;
    std::size_t maxBytes = 0;
    const ParseClock* clock = nullptr;
    std::chrono::steady_clock::time_point deadline;
    unsigned blocksUntilClockCheck = BlocksPerClockCheck;
    sigjmp_buf abandon;

    // Shared with the tick's signal handler on the same thread.
    volatile std::sig_atomic_t parsing = 0;
    volatile std::sig_atomic_t inAllocator = 0; // the block list is being changed: the tick must not leave
    volatile std::sig_atomic_t overTimeNoted = 0;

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

class SteadyParseClock final : public ParseClock
{
public:
    std::chrono::steady_clock::time_point now() const noexcept override
    {
        return std::chrono::steady_clock::now();
    }
};

// The parse this thread is running, for the tick's handler.
thread_local Pool* tickedPool = nullptr;

[[noreturn]] void leaveParse(Pool& pool)
{
    pool.parsing = 0;
    siglongjmp(pool.abandon, 1);
}

// The tick's handler, on the parsing thread. Leaving by siglongjmp skips only gumbo's own C frames, which
// hold nothing but the pool's blocks; while the allocator changes the block list the leave waits for it.
void onTick(int)
{
    const int savedErrno = errno;
    Pool* pool = tickedPool;
    if (pool && pool->parsing && pool->clock->now() >= pool->deadline) {
        if (!pool->inAllocator)
            leaveParse(*pool);
        pool->overTimeNoted = 1;
    }
    errno = savedErrno;
}

int tickSignal()
{
    static const int signal = [] {
        const int number = SIGRTMIN + 3;
        struct sigaction action = {};
        action.sa_handler = onTick;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(number, &action, nullptr);
        return number;
    }();
    return signal;
}

// A timer that sends the tick signal to the thread that made it, every TickInterval, until it goes.
class Ticker
{
public:
    explicit Ticker(Pool& pool)
    {
        tickedPool = &pool;
        sigevent event = {};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = tickSignal();
        event._sigev_un._tid = gettid();
        if (timer_create(CLOCK_MONOTONIC, &event, &m_timer) != 0)
            return; // without a timer only the blocks check the time
        m_armed = true;
        const auto interval =
            std::chrono::duration_cast<std::chrono::nanoseconds>(BoundedParse::TickInterval);
        const timespec every{0, static_cast<long>(interval.count())};
        const itimerspec spec{every, every};
        timer_settime(m_timer, 0, &spec, nullptr);
    }
    ~Ticker()
    {
        if (m_armed)
            timer_delete(m_timer);
        tickedPool = nullptr; // a tick still on its way finds no parse
    }
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

private:
    timer_t m_timer{};
    bool m_armed = false;
};

bool overTime(Pool& pool)
{
    if (pool.blocksUntilClockCheck > 0) {
        --pool.blocksUntilClockCheck;
        return false;
    }
    pool.blocksUntilClockCheck = Pool::BlocksPerClockCheck;
    return pool.clock->now() >= pool.deadline;
}

// Marks the allocator's work on the block list, during which a tick only notes that the time is spent.
class AllocatorSection
{
public:
    explicit AllocatorSection(Pool& pool) : m_pool(pool)
    {
        m_pool.inAllocator = 1;
        std::atomic_signal_fence(std::memory_order_seq_cst);
    }
    ~AllocatorSection() = default;
    AllocatorSection(const AllocatorSection&) = delete;
    AllocatorSection& operator=(const AllocatorSection&) = delete;

    // Ends the section; leaves the parse if a tick found the time spent meanwhile.
    void end()
    {
        std::atomic_signal_fence(std::memory_order_seq_cst);
        m_pool.inAllocator = 0;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (m_pool.overTimeNoted)
            leaveParse(m_pool);
    }

private:
    Pool& m_pool;
};

// The allocator gumbo calls. Running out of memory is one more way of going over budget.
void* allocateBlock(void* userdata, std::size_t size)
{
    Pool& pool = *static_cast<Pool*>(userdata);
    const std::size_t bytes = size + sizeof(Pool::Header);
    if (overTime(pool) || bytes < size || bytes > pool.maxBytes - pool.heldBytes)
        leaveParse(pool);
    AllocatorSection section(pool);
    auto* header = static_cast<Pool::Header*>(std::malloc(bytes));
    if (header) {
        *header = Pool::Header{nullptr, pool.newest, bytes};
        if (pool.newest)
            pool.newest->previous = header;
        pool.newest = header;
        pool.heldBytes += bytes;
    }
    section.end();
    if (!header)
        leaveParse(pool);
    return header + 1;
}

void freeBlock(void* userdata, void* pointer)
{
    if (!pointer)
        return;
    Pool& pool = *static_cast<Pool*>(userdata);
    AllocatorSection section(pool);
    Pool::Header* header = static_cast<Pool::Header*>(pointer) - 1;
    if (header->previous)
        header->previous->next = header->next;
    else
        pool.newest = header->next;
    if (header->next)
        header->next->previous = header->previous;
    pool.heldBytes -= header->bytes;
    std::free(header);
    section.end();
}

// The frame sigsetjmp returns to twice: it holds no object with a destructor and changes no local after it.
GumboOutput* parseOrAbandon(Pool& pool, const GumboOptions* options, const char* data, std::size_t size)
{
    if (sigsetjmp(pool.abandon, 1) != 0)
        return nullptr;
    pool.parsing = 1;
    GumboOutput* output = gumbo_parse_with_options(options, data, size);
    pool.parsing = 0;
    return output;
}

} // namespace

const ParseClock& steadyParseClock()
{
    static const SteadyParseClock clock;
    return clock;
}

BoundedParse::BoundedParse(QByteArrayView utf8, ParseBudget budget) : m_pool(std::make_unique<Pool>())
{
    m_pool->maxBytes = budget.bytes;
    m_pool->clock = budget.clock ? budget.clock : &steadyParseClock();
    m_pool->deadline = m_pool->clock->now() + budget.time;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = allocateBlock;
    options.deallocator = freeBlock;
    options.userdata = m_pool.get();
    options.max_errors = 0; // the error list is never read; keeping it costs memory on broken pages
    {
        const Ticker ticker(*m_pool);
        m_output = parseOrAbandon(*m_pool, &options, utf8.isNull() ? "" : utf8.data(),
                                  static_cast<std::size_t>(utf8.size()));
    }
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
