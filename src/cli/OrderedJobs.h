// Runs a batch of independent jobs on several threads and hands their results on in input order.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace norvane::cli {

/// Runs work(i) for every i in [0, count) on up to `threads` worker threads (never more than
/// count, nor more than the system lets the process start; with 1 everything runs on the calling
/// thread). deliver(i) runs on the calling thread,
/// in the order 0, 1, 2, ..., as soon as work(i) and every earlier delivery are done; whatever
/// work(i) wrote is visible to deliver(i). finished(n), when given, runs on the calling thread
/// whenever the number n of finished jobs has grown. work must not throw.
void RunOrdered(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
                const std::function<void(std::size_t)>& deliver, const std::function<void(std::size_t)>& finished = {});

/// What the jobs running at once may take together: job i takes costs[i] (bytes of memory, say)
/// and is started only when it fits beside the jobs already running, or when none is; jobs still
/// start in input order.
struct JobBudget {
    std::vector<std::size_t> costs;
    std::size_t limit = 0;
};

/// RunOrdered within a budget.
void RunOrdered(std::size_t count, unsigned threads, const JobBudget& budget,
                const std::function<void(std::size_t)>& work, const std::function<void(std::size_t)>& deliver,
                const std::function<void(std::size_t)>& finished = {});

/// Consecutive jobs [first, last).
struct JobRange {
    std::size_t first;
    std::size_t last;
};

/// What runs before the jobs are delivered, beside RunOrderedChunks' work.
struct Lead {
    /// prepare(first, last), when given, runs over every job on the workers, in chunks, before the
    /// work on the same jobs starts (the chunks need not be the work's).
    std::function<void(std::size_t, std::size_t)> prepare;
    /// decide(), when given, runs on the calling thread once every job is prepared, while the
    /// workers go on with the first chunks (with no worker thread, before the first chunk); nothing
    /// is delivered before it returns. When it returns false, no chunk is handed out any more and
    /// nothing is delivered: work that waits for what it decides is told by decide itself (through
    /// a Gate, say).
    std::function<bool()> decide;
    /// finish(chunks), when given, completes chunks whose work is done (makes their writes durable,
    /// say). With several workers it runs on a thread of its own, over every chunk that has queued
    /// up meanwhile, while the workers go on with their next chunks; up to as many jobs as the
    /// workers' full chunks hold wait for it, and a worker with more waits for room. Else it runs right after
    /// each chunk's work. A chunk is delivered only once finished. finish must not throw.
    std::function<void(const std::vector<JobRange>&)> finish;
};

/// RunOrdered with the jobs handed out in chunks of up to `chunk` consecutive indices, smaller
/// towards the end so that the workers finish together (down to a few jobs):
/// work(first, last) runs jobs [first, last) on one worker, and none of them is delivered
/// before the whole chunk is done. Within a budget a chunk holds as many jobs as fit beside
/// those running (at least one); a budget is not kept with lead.prepare. Returns false when
/// lead.decide said no (once the chunks already started are done), else true.
bool RunOrderedChunks(std::size_t count, unsigned threads, std::size_t chunk, const JobBudget& budget,
                      const std::function<void(std::size_t, std::size_t)>& work,
                      const std::function<void(std::size_t)>& deliver,
                      const std::function<void(std::size_t)>& finished = {}, const Lead& lead = {});

/// A decision made once on one thread that others wait for: whether they may go on. Open or
/// closed, it stays so.
class Gate {
public:
    /// Lets every waiting and later wait() go on.
    void open() { decide(State::open); }
    /// Tells every waiting and later wait() to stop.
    void close() { decide(State::closed); }
    /// Waits until the gate is opened or closed; whether it was opened.
    [[nodiscard]] bool wait();
    /// Whether it has been closed, without waiting.
    [[nodiscard]] bool closed() const { return m_state.load() == State::closed; }

private:
    enum class State { waiting, open, closed };
    void decide(State state);
    std::atomic<State> m_state{State::waiting};
    std::mutex m_mutex;
    std::condition_variable m_decided;
};

/// A chunk size for `count` jobs on `workers` workers: about four chunks per worker, so that the
/// last chunks still share out evenly, and at most `most` jobs.
[[nodiscard]] std::size_t ChunkFor(std::size_t count, std::size_t workers, std::size_t most);

/// The cores this process may run on (its affinity mask), at least 1.
[[nodiscard]] unsigned AvailableCores();

}  // namespace norvane::cli
