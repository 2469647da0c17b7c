// A pool of worker threads taking the next job index from a shared counter; the calling thread
// waits for each job in order and delivers it.
#include "cli/OrderedJobs.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace norvane::cli {

namespace {

void runInline(std::size_t count, const std::function<void(std::size_t)>& work,
               const std::function<void(std::size_t)>& deliver, const std::function<void(std::size_t)>& finished)
{
    for (std::size_t i = 0; i < count; ++i) {
        work(i);
        if (finished) finished(i + 1);
        deliver(i);
    }
}

}  // namespace

void RunOrdered(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
                const std::function<void(std::size_t)>& deliver, const std::function<void(std::size_t)>& finished)
{
    const std::size_t workers = std::min<std::size_t>(std::max(threads, 1u), count);
    if (workers <= 1) {
        runInline(count, work, deliver, finished);
        return;
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<char> done(count, 0);
    std::size_t next = 0;
    std::size_t finishedCount = 0;

    auto worker = [&] {
        for (;;) {
            std::size_t i = 0;
            {
                std::lock_guard lock(mutex);
                if (next == count) return;
                i = next++;
            }
            work(i);
            {
                std::lock_guard lock(mutex);
                done[i] = 1;
                ++finishedCount;
            }
            changed.notify_one();
        }
    };
    std::vector<std::jthread> pool;
    pool.reserve(workers);
    for (std::size_t t = 0; t < workers; ++t) pool.emplace_back(worker);

    std::size_t reported = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::unique_lock lock(mutex);
        for (;;) {
            // Progress is reported for jobs finishing out of order too, while job i is awaited.
            if (finished && finishedCount != reported) {
                reported = finishedCount;
                lock.unlock();
                finished(reported);
                lock.lock();
                continue;
            }
            if (done[i]) break;
            changed.wait(lock);
        }
        lock.unlock();
        deliver(i);
    }
}

}  // namespace norvane::cli
