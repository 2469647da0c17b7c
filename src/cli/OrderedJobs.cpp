// A pool of worker threads taking the next job index from a shared counter; the calling thread
// waits for each job in order and delivers it.
#include "cli/OrderedJobs.h"

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace norvane::cli {

namespace {

// Under a limit of the address space (ulimit -v), as many workers as leave half of it to the
// heap: every thread reserves a stack of RLIMIT_STACK and, at its first allocation, a heap of its
// own (glibc reserves 64 MiB of address space for it on a 64-bit system), and workers that fill
// the space run out of memory in the middle of a job rather than failing to start.
std::size_t workersThatFit(std::size_t wanted)
{
    rlimit space{};
    rlimit stack{};
    if (getrlimit(RLIMIT_AS, &space) != 0 || space.rlim_cur == RLIM_INFINITY) return wanted;
    const rlim_t stackBytes = getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY
        ? std::max<rlim_t>(stack.rlim_cur, 1u << 20)
        : rlim_t{8u << 20};
    constexpr rlim_t threadHeap = sizeof(void*) >= 8 ? rlim_t{64u << 20} : rlim_t{1u << 20};
    const auto fit = static_cast<std::size_t>(space.rlim_cur / 2 / (stackBytes + threadHeap));
    return std::clamp<std::size_t>(fit, 1, wanted);
}

void runInline(std::size_t count, std::size_t chunk, const std::function<void(std::size_t, std::size_t)>& work,
               const std::function<void(std::size_t)>& deliver, const std::function<void(std::size_t)>& finished,
               const Lead& lead)
{
    for (std::size_t first = 0; first < count; first += chunk) {
        const std::size_t last = std::min(count, first + chunk);
        work(first, last);
        if (lead.finish) lead.finish({JobRange{first, last}});
        if (finished) finished(last);
        for (std::size_t i = first; i < last; ++i) deliver(i);
    }
}

using Chunk = JobRange;

// The shared bookkeeping of one run: which jobs are done, and the next one to hand out.
class JobBoard {
public:
    JobBoard(std::size_t count, std::size_t chunk, std::size_t workers, const JobBudget* budget, bool progress,
             bool firstPass)
        : m_done(count, 0), m_prepared(count, firstPass ? 0 : 1), m_chunk(chunk), m_workers(workers), m_budget(budget),
          m_progress(progress), m_firstNext(firstPass ? 0 : count), m_unprepared(firstPass ? count : 0)
    {}

    /// The next chunk of the first pass, or none when all have been handed out.
    std::optional<Chunk> takeFirst()
    {
        std::lock_guard lock(m_mutex);
        if (m_firstNext == m_done.size()) return std::nullopt;
        const Chunk chunk{m_firstNext, std::min(m_done.size(), m_firstNext + chunkSize(m_done.size() - m_firstNext))};
        m_firstNext = chunk.last;
        return chunk;
    }
    void markPrepared(Chunk chunk)
    {
        {
            std::lock_guard lock(m_mutex);
            for (std::size_t i = chunk.first; i < chunk.last; ++i) m_prepared[i] = 1;
            m_unprepared -= chunk.last - chunk.first;
        }
        m_changed.notify_one();
        m_room.notify_all();
    }
    /// Waits on the calling thread until the first pass is done.
    void awaitPrepared()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_unprepared == 0; });
    }

    /// The next chunk for a worker, or none when all have been handed out. Within a budget the
    /// worker waits until the next job fits beside those running, and the chunk ends before the
    /// first job that does not; likewise for a job whose first pass is not done yet.
    std::optional<Chunk> take()
    {
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [&] { return m_next == m_done.size() || (m_prepared[m_next] && fits(m_next, 0)); });
        if (m_next == m_done.size()) return std::nullopt;
        const Chunk chunk{m_next, m_next + 1};
        std::size_t taken = cost(chunk.first);
        std::size_t last = chunk.last;
        const std::size_t size = chunkSize(m_done.size() - m_next);
        while (last < m_done.size() && last - chunk.first < size && m_prepared[last] && fits(last, taken))
            taken += cost(last++);
        m_inUse += taken;
        ++m_running;
        m_next = last;
        return Chunk{chunk.first, last};
    }
    /// Hands out no chunk after this one.
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_next = m_done.size();
        }
        m_room.notify_all();
    }
    void markDone(Chunk chunk)
    {
        bool awaited = false;
        {
            std::lock_guard lock(m_mutex);
            for (std::size_t i = chunk.first; i < chunk.last; ++i) {
                m_done[i] = 1;
                m_inUse -= cost(i);
            }
            m_finished += chunk.last - chunk.first;
            --m_running;
            awaited = chunk.first <= m_awaited && m_awaited < chunk.last;
        }
        // The calling thread is woken only for the job it waits for or for the progress: each
        // wake takes a core from a worker for a moment.
        if (awaited || m_progress) m_changed.notify_one();
        m_room.notify_all();
    }
    /// Queues a chunk whose work is done for the finishing thread, once it fits beside the jobs
    /// waiting for it (or being finished): as many as the workers' full chunks. Counted in jobs,
    /// not chunks: the small chunks at the end of a run do not each take a whole finish.
    void handOver(Chunk chunk)
    {
        const std::size_t jobs = chunk.last - chunk.first;
        {
            std::unique_lock lock(m_mutex);
            m_finishRoom.wait(lock, [&] { return m_waitingJobs == 0 || m_waitingJobs + jobs <= m_workers * m_chunk; });
            m_toFinish.push_back(chunk);
            m_waitingJobs += jobs;
        }
        m_finishQueued.notify_one();
    }
    /// On the finishing thread: takes every chunk queued, waiting for one; false once no worker is
    /// left to queue any and none is queued.
    bool takeToFinish(std::vector<Chunk>& chunks)
    {
        std::unique_lock lock(m_mutex);
        m_finishQueued.wait(lock, [&] { return !m_toFinish.empty() || (m_poolReady && m_activeWorkers == 0); });
        chunks.clear();
        chunks.swap(m_toFinish);
        return !chunks.empty();
    }
    /// On the finishing thread: the chunks taken are done.
    void markFinished(const std::vector<Chunk>& chunks)
    {
        for (const Chunk& chunk : chunks) markDone(chunk);
        {
            std::lock_guard lock(m_mutex);
            for (const Chunk& chunk : chunks) m_waitingJobs -= chunk.last - chunk.first;
        }
        m_finishRoom.notify_all();
    }
    /// A worker is about to start; undone by workerLeft(), also when it could not start.
    void workerStarting()
    {
        std::lock_guard lock(m_mutex);
        ++m_activeWorkers;
    }
    void workerLeft()
    {
        {
            std::lock_guard lock(m_mutex);
            --m_activeWorkers;
        }
        m_finishQueued.notify_one();
    }
    /// Every worker that will run has started (or failed to).
    void poolReady()
    {
        {
            std::lock_guard lock(m_mutex);
            m_poolReady = true;
        }
        m_finishQueued.notify_one();
    }

    /// Waits on the calling thread until job i is done, reporting progress meanwhile, also for
    /// jobs that finish out of order.
    void awaitJob(std::size_t i, std::size_t& reported, const std::function<void(std::size_t)>& finished)
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (finished && m_finished != reported) {
                reported = m_finished;
                lock.unlock();
                finished(reported);
                lock.lock();
                continue;
            }
            if (m_done[i]) return;
            m_awaited = i;
            m_changed.wait(lock);
        }
    }

private:
    std::size_t cost(std::size_t i) const { return m_budget && i < m_budget->costs.size() ? m_budget->costs[i] : 0; }
    // Smaller chunks as the jobs run out, so that the workers finish together: a share of what
    // is left, and never below a few jobs (each chunk may end with a sync of the disk).
    std::size_t chunkSize(std::size_t left) const
    {
        const std::size_t share = (left + 2 * m_workers - 1) / (2 * m_workers);
        return std::min(m_chunk, std::max<std::size_t>(share, std::min<std::size_t>(m_chunk, 4)));
    }

    // Whether job i fits beside the jobs running and `taken` more of the chunk being formed.
    bool fits(std::size_t i, std::size_t taken) const
    {
        return !m_budget || (m_running == 0 && taken == 0) || m_inUse + taken + cost(i) <= m_budget->limit;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::condition_variable m_room;
    std::vector<char> m_done;
    std::vector<char> m_prepared;
    std::size_t m_chunk;
    std::size_t m_workers;
    const JobBudget* m_budget;
    bool m_progress;
    // The job the calling thread waits for.
    std::size_t m_awaited = 0;
    std::size_t m_next = 0;
    std::size_t m_finished = 0;
    std::size_t m_inUse = 0;
    std::size_t m_running = 0;
    std::size_t m_firstNext;
    std::size_t m_unprepared;
    // The chunks whose work is done, waiting for the finishing thread, and those it finishes.
    std::condition_variable m_finishQueued;
    std::condition_variable m_finishRoom;
    std::vector<Chunk> m_toFinish;
    // The jobs of the chunks queued and being finished.
    std::size_t m_waitingJobs = 0;
    std::size_t m_activeWorkers = 0;
    bool m_poolReady = false;
};

// The thread that finishes the chunks the workers hand over, several at once where they queued
// up while it finished the last ones.
void finishChunks(JobBoard& board, const Lead& lead)
{
    std::vector<Chunk> chunks;
    while (board.takeToFinish(chunks)) {
        lead.finish(chunks);
        board.markFinished(chunks);
    }
}

}  // namespace

void RunOrdered(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
                const std::function<void(std::size_t)>& deliver, const std::function<void(std::size_t)>& finished)
{
    RunOrdered(count, threads, JobBudget{}, work, deliver, finished);
}

void RunOrdered(std::size_t count, unsigned threads, const JobBudget& budget,
                const std::function<void(std::size_t)>& work, const std::function<void(std::size_t)>& deliver,
                const std::function<void(std::size_t)>& finished)
{
    RunOrderedChunks(
        count, threads, 1, budget, [&](std::size_t first, std::size_t) { work(first); }, deliver, finished);
}

bool RunOrderedChunks(std::size_t count, unsigned threads, std::size_t chunk, const JobBudget& budget,
                      const std::function<void(std::size_t, std::size_t)>& work,
                      const std::function<void(std::size_t)>& deliver, const std::function<void(std::size_t)>& finished,
                      const Lead& lead)
{
    chunk = std::max<std::size_t>(chunk, 1);
    const std::size_t chunks = (count + chunk - 1) / chunk;
    const std::size_t wanted = std::min<std::size_t>(std::max(threads, 1u), chunks);
    // The finishing thread counts among the threads that must fit, where it is wanted.
    const bool finisherWanted = lead.finish && wanted > 1;
    const std::size_t fit = workersThatFit(wanted + (finisherWanted ? 1 : 0));
    const std::size_t workers = std::min(fit, wanted);
    const auto onThisThread = [&] {
        if (lead.prepare)
            for (std::size_t first = 0; first < count; first += chunk)
                lead.prepare(first, std::min(count, first + chunk));
        if (lead.decide && !lead.decide()) return false;
        runInline(count, chunk, work, deliver, finished, lead);
        return true;
    };
    if (workers <= 1) return onThisThread();
    const bool firstPass = static_cast<bool>(lead.prepare);
    JobBoard board(count, chunk, workers, budget.limit > 0 && !firstPass ? &budget : nullptr,
                   static_cast<bool>(finished), firstPass);
    // Joined after the pool: it finishes what the workers hand over until they are gone.
    std::optional<std::jthread> finisher;
    if (finisherWanted && fit > workers) {
        try {
            finisher.emplace([&] { finishChunks(board, lead); });
        } catch (const std::system_error&) {
            // No thread for it: each worker finishes its own chunks.
        } catch (const std::bad_alloc&) {}
    }
    std::vector<std::jthread> pool;
    pool.reserve(workers);
    for (std::size_t t = 0; t < workers; ++t) {
        board.workerStarting();
        try {
            pool.emplace_back([&] {
                while (const auto c = board.takeFirst()) {
                    lead.prepare(c->first, c->last);
                    board.markPrepared(*c);
                }
                while (const auto c = board.take()) {
                    work(c->first, c->last);
                    if (finisher) {
                        board.handOver(*c);
                        continue;
                    }
                    if (lead.finish) lead.finish({*c});
                    board.markDone(*c);
                }
                board.workerLeft();
            });
        } catch (const std::system_error&) {
            // The system gives no more threads (a process or memory limit): the workers already
            // started share the jobs.
            board.workerLeft();
            break;
        } catch (const std::bad_alloc&) {
            // No memory left for one more thread's state: likewise.
            board.workerLeft();
            break;
        }
    }
    board.poolReady();
    if (pool.empty()) return onThisThread();
    board.awaitPrepared();
    if (lead.decide && !lead.decide()) {
        // The workers finish the chunks they hold and take no other; the pool joins them.
        board.stop();
        return false;
    }
    std::size_t reported = 0;
    for (std::size_t i = 0; i < count; ++i) {
        board.awaitJob(i, reported, finished);
        deliver(i);
    }
    return true;
}

bool Gate::wait()
{
    if (const State state = m_state.load(); state != State::waiting) return state == State::open;
    std::unique_lock lock(m_mutex);
    m_decided.wait(lock, [&] { return m_state.load() != State::waiting; });
    return m_state.load() == State::open;
}

void Gate::decide(State state)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_state.load() != State::waiting) return;
        m_state.store(state);
    }
    m_decided.notify_all();
}

std::size_t ChunkFor(std::size_t count, std::size_t workers, std::size_t most)
{
    const std::size_t perWorker = 4;
    return std::clamp<std::size_t>(count / (std::max<std::size_t>(workers, 1) * perWorker), 1,
                                   std::max<std::size_t>(most, 1));
}

unsigned AvailableCores()
{
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace norvane::cli
