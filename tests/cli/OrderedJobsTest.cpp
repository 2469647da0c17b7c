// The ordered job runner: every job once, deliveries in input order, progress counted.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cli/OrderedJobs.h"

namespace norvane::cli {
namespace {

// The parameter is the thread count, from a single thread to 100, which is more than the 40 jobs.
class OrderedJobsTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(OrderedJobsTest, DeliversInInputOrderWhateverFinishesFirst)
{
    // The sleeps follow (40 - i) % 7: job 0 waits 1000 microseconds and job 5 not at all, so with
    // several threads job 5 can finish well before job 0.
    constexpr std::size_t count = 40;
    // Plain ints without a lock: each job writes only its own element, and delivery reads it after
    // that job has finished.
    std::vector<int> results(count, -1);
    std::vector<std::atomic<int>> runs(count);
    std::vector<std::size_t> delivered;
    std::vector<std::size_t> progress;
    const auto caller = std::this_thread::get_id();
    RunOrdered(
        count, GetParam(),
        [&](std::size_t i) {
            // Early jobs take longest, so later ones finish first when there are several threads.
            std::this_thread::sleep_for(std::chrono::microseconds(200 * ((count - i) % 7)));
            results[i] = static_cast<int>(i * i);
            ++runs[i];
        },
        [&](std::size_t i) {
            // Deliveries run on the calling thread, which is why `delivered` can be filled without
            // a lock.
            EXPECT_EQ(std::this_thread::get_id(), caller);
            EXPECT_EQ(results[i], static_cast<int>(i * i));
            delivered.push_back(i);
        },
        [&](std::size_t finished) { progress.push_back(finished); });
    // Has to stop the test on a mismatch, since the loop below indexes `delivered` up to count.
    ASSERT_EQ(delivered.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(delivered[i], i);
        EXPECT_EQ(runs[i].load(), 1);
    }
    ASSERT_FALSE(progress.empty());
    // Progress may repeat or skip a number but never go back, and it must end at the full count.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), count);
}

INSTANTIATE_TEST_SUITE_P(Threads, OrderedJobsTest, ::testing::Values(1u, 2u, 8u, 100u));

TEST(OrderedJobs, NoJobsDeliversNothing)
{
    // Shared by the job and the delivery callback, so a call to either one shows.
    int calls = 0;
    RunOrdered(
        0, 4, [&](std::size_t) { ++calls; }, [&](std::size_t) { ++calls; });
    EXPECT_EQ(calls, 0);
}

struct ChunkCase {
    const char* name;
    std::size_t count;
    unsigned threads;
    std::size_t chunk;
};

class OrderedChunksTest : public ::testing::TestWithParam<ChunkCase> {};

// Each job in exactly one chunk of consecutive jobs, no chunk larger than asked, and every job
// delivered in order only once the whole chunk it belongs to has run.
TEST_P(OrderedChunksTest, HandsOutConsecutiveChunksAndDeliversInOrderAfterEachWholeChunk)
{
    const ChunkCase& c = GetParam();
    std::vector<std::atomic<int>> runs(c.count);
    std::vector<std::atomic<std::size_t>> chunkEnd(c.count);
    std::vector<std::size_t> delivered;
    std::atomic<bool> tooLarge{false};
    RunOrderedChunks(
        c.count, c.threads, c.chunk, JobBudget{},
        [&](std::size_t first, std::size_t last) {
            if (last <= first || last - first > c.chunk) tooLarge = true;
            for (std::size_t i = first; i < last; ++i) {
                std::this_thread::sleep_for(std::chrono::microseconds(50 * ((c.count - i) % 5)));
                ++runs[i];
            }
            for (std::size_t i = first; i < last; ++i) chunkEnd[i] = last;
        },
        [&](std::size_t i) {
            // The rest of its chunk is done too.
            for (std::size_t k = i; k < chunkEnd[i].load(); ++k) EXPECT_EQ(runs[k].load(), 1) << k;
            delivered.push_back(i);
        });
    EXPECT_FALSE(tooLarge.load());
    ASSERT_EQ(delivered.size(), c.count);
    for (std::size_t i = 0; i < c.count; ++i) {
        EXPECT_EQ(delivered[i], i);
        EXPECT_EQ(runs[i].load(), 1) << i;
    }
}

const ChunkCase kChunks[] = {
    {"OneThread", 37, 1, 8},
    {"FewerChunksThanThreads", 5, 8, 4},
    {"ManyChunks", 301, 4, 16},
    {"ChunksOfOne", 40, 3, 1},
};
INSTANTIATE_TEST_SUITE_P(Chunks, OrderedChunksTest, ::testing::ValuesIn(kChunks),
                         [](const auto& info) { return std::string(info.param.name); });

class OrderedLeadTest : public ::testing::TestWithParam<unsigned> {};

// Every job is prepared once before its work starts; the decision runs on the calling thread once
// all are prepared and before anything is delivered, with worker threads while the first chunks
// are already being worked on, with none before them.
TEST_P(OrderedLeadTest, PreparesEveryJobFirstAndDecidesBesideTheFirstChunks)
{
    const unsigned threads = GetParam();
    constexpr std::size_t count = 60;
    std::vector<std::atomic<int>> prepared(count);
    std::atomic<bool> workBeforePrepared{false};
    std::mutex mutex;
    std::condition_variable started;
    std::size_t working = 0;
    std::vector<std::size_t> delivered;
    bool decided = false;
    const auto caller = std::this_thread::get_id();
    Lead lead;
    lead.prepare = [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(30 * (i % 4)));
            ++prepared[i];
        }
    };
    lead.decide = [&] {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        EXPECT_TRUE(delivered.empty());
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(prepared[i].load(), 1) << i;
        std::unique_lock lock(mutex);
        if (threads == 1)
            EXPECT_EQ(working, 0u);
        else
            EXPECT_TRUE(started.wait_for(lock, std::chrono::seconds(20), [&] { return working > 0; }));
        decided = true;
        return true;
    };
    const bool ran = RunOrderedChunks(
        count, threads, 3, JobBudget{},
        [&](std::size_t first, std::size_t last) {
            for (std::size_t i = first; i < last; ++i)
                if (prepared[i].load() != 1) workBeforePrepared = true;
            std::lock_guard lock(mutex);
            ++working;
            started.notify_all();
        },
        [&](std::size_t i) {
            EXPECT_TRUE(decided);
            delivered.push_back(i);
        },
        {}, lead);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(workBeforePrepared.load());
    ASSERT_EQ(delivered.size(), count);
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(delivered[i], i);
}

INSTANTIATE_TEST_SUITE_P(Threads, OrderedLeadTest, ::testing::Values(1u, 4u));

// A finish step: each chunk is finished once, after its work and before any of its jobs is
// delivered; with workers, on a thread of its own, several chunks at a time when they queue up,
// and with no more chunks worked but not finished than the workers can hold.
class OrderedFinishTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(OrderedFinishTest, FinishesEveryChunkOnceBeforeItIsDelivered)
{
    const unsigned threads = GetParam();
    constexpr std::size_t count = 200;
    constexpr std::size_t chunkSize = 2;
    std::vector<std::atomic<int>> worked(count);
    std::vector<std::atomic<int>> finished(count);
    std::atomic<std::size_t> workedNotFinished{0};  // jobs
    std::atomic<std::size_t> mostWaiting{0};
    std::atomic<bool> finishedOnAWorker{false};
    std::atomic<bool> finishedBeforeWork{false};
    std::atomic<std::size_t> mostAtOnce{0};
    std::mutex mutex;
    std::vector<std::thread::id> workers;
    const auto caller = std::this_thread::get_id();
    Lead lead;
    lead.finish = [&](const std::vector<JobRange>& chunks) {
        // Slow, so that the workers run ahead and chunks queue up.
        std::this_thread::sleep_for(std::chrono::microseconds(400));
        mostAtOnce = std::max(mostAtOnce.load(), chunks.size());
        std::lock_guard lock(mutex);
        for (const JobRange& chunk : chunks) {
            for (std::size_t i = chunk.first; i < chunk.last; ++i) {
                if (worked[i].load() != 1) finishedBeforeWork = true;
                ++finished[i];
            }
            workedNotFinished -= chunk.last - chunk.first;
        }
        if (threads > 1 && std::find(workers.begin(), workers.end(), std::this_thread::get_id()) != workers.end())
            finishedOnAWorker = true;
    };
    std::vector<std::size_t> delivered;
    const bool ran = RunOrderedChunks(
        count, threads, chunkSize, JobBudget{},
        [&](std::size_t first, std::size_t last) {
            {
                std::lock_guard lock(mutex);
                if (std::find(workers.begin(), workers.end(), std::this_thread::get_id()) == workers.end())
                    workers.push_back(std::this_thread::get_id());
            }
            mostWaiting = std::max(mostWaiting.load(), workedNotFinished.load());
            for (std::size_t i = first; i < last; ++i) ++worked[i];
            workedNotFinished += last - first;
        },
        [&](std::size_t i) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            EXPECT_EQ(finished[i].load(), 1) << i;
            delivered.push_back(i);
        },
        {}, lead);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(finishedBeforeWork.load());
    EXPECT_FALSE(finishedOnAWorker.load());
    ASSERT_EQ(delivered.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(delivered[i], i);
        EXPECT_EQ(finished[i].load(), 1) << i;
    }
    // Each worker holds its own chunk and at most as many jobs more wait to be finished.
    EXPECT_LE(mostWaiting.load(), 2 * threads * chunkSize);
    if (threads == 1)
        EXPECT_EQ(mostAtOnce.load(), 1u);
    else
        EXPECT_GT(mostAtOnce.load(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Threads, OrderedFinishTest, ::testing::Values(1u, 4u));

// Declined with a finish step: the run returns (the finishing thread ends with the workers) and
// delivers nothing.
TEST(OrderedJobs, ALeadThatDeclinesWithAFinishStepReturnsAndDeliversNothing)
{
    std::size_t delivered = 0;
    std::atomic<std::size_t> finishedJobs{0};
    Lead lead;
    lead.decide = [] { return false; };
    lead.finish = [&](const std::vector<JobRange>& chunks) {
        for (const JobRange& chunk : chunks) finishedJobs += chunk.last - chunk.first;
    };
    const bool ran = RunOrderedChunks(
        100, 4, 1, JobBudget{}, [](std::size_t, std::size_t) {}, [&](std::size_t) { ++delivered; }, {}, lead);
    EXPECT_FALSE(ran);
    EXPECT_EQ(delivered, 0u);
    EXPECT_LE(finishedJobs.load(), 100u);
}

// A decision that says no: the workers waiting for it are told through a gate, nothing is
// delivered, and the chunks not yet handed out are never started.
TEST(OrderedJobs, ALeadThatDeclinesDeliversNothingAndHandsOutNoMoreChunks)
{
    constexpr std::size_t count = 1000;
    Gate gate;
    std::atomic<std::size_t> runs{0};
    std::size_t delivered = 0;
    Lead lead;
    lead.decide = [&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (runs.load() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        gate.close();
        return false;
    };
    const bool ran = RunOrderedChunks(
        count, 4, 1, JobBudget{},
        [&](std::size_t, std::size_t) {
            ++runs;
            // Slow once refused, so that the chunks left are not all taken before the runner stops.
            if (!gate.wait()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        },
        [&](std::size_t) { ++delivered; }, {}, lead);
    EXPECT_FALSE(ran);
    EXPECT_EQ(delivered, 0u);
    EXPECT_GE(runs.load(), 1u);
    EXPECT_LT(runs.load(), count / 2);
    EXPECT_FALSE(gate.wait());
}

struct BudgetCase {
    const char* name;
    // One cost per job; the length of the list is also the number of jobs.
    std::vector<std::size_t> costs;
    std::size_t limit;
    /// The most jobs that may run at once under the budget.
    int mostAtOnce;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const BudgetCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", " << static_cast<long long>(c.limit)
        << ", " << static_cast<long long>(c.mostAtOnce) << "}";
}

class OrderedJobsBudgetTest : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(OrderedJobsBudgetTest, RunsNoMoreAtOnceThanFitAndEveryJobStill)
{
    const BudgetCase& c = GetParam();
    const JobBudget budget{c.costs, c.limit};
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    std::vector<std::size_t> delivered;
    // Eight threads are more than any row allows at once, so the budget and not the thread count
    // is what holds the jobs back.
    RunOrdered(
        c.costs.size(), 8, budget,
        [&](std::size_t) {
            const int now = ++running;
            int seen = most.load();
            // Raises the maximum without a lock. A failed exchange reloads `seen`, so the loop
            // ends once this thread's count is stored or another has stored one at least as high.
            while (now > seen && !most.compare_exchange_weak(seen, now)) {}
            // Keeps the job running long enough for others to overlap with it if the runner lets
            // them.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            --running;
        },
        [&](std::size_t i) { delivered.push_back(i); });
    ASSERT_EQ(delivered.size(), c.costs.size());
    // Only an upper bound, because scheduling may keep the jobs from ever reaching the permitted
    // overlap.
    EXPECT_LE(most.load(), c.mostAtOnce);
    EXPECT_GE(most.load(), 1);
}

// In TwoFit two jobs of 50 fill the limit of 100 and a third would make 150, so at most two
// overlap.
const BudgetCase kBudgets[] = {
    // Each job takes the whole budget: one at a time.
    {"OneAtATime", std::vector<std::size_t>(12, 100), 100, 1},
    {"TwoFit", std::vector<std::size_t>(12, 50), 100, 2},
    // A job larger than the budget still runs, alone.
    {"LargerThanTheBudgetRunsAlone", {500, 500, 500, 500}, 100, 1},
};
INSTANTIATE_TEST_SUITE_P(Budgets, OrderedJobsBudgetTest, ::testing::ValuesIn(kBudgets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvane::cli
