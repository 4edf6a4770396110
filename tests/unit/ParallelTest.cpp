// Work shared among threads: every part, and every item of a range, runs once
// whatever the thread count, its results are the caller's to read, a failure
// reaches the caller and leaves the threads fit for the next stage, the workers
// leave the process's signals to the program, and a stage inside a stage runs
// without waiting for the threads that the outer one holds.
#include "Parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <signal.h>

namespace {

struct Split {
    std::size_t parts;
    unsigned threads;
};

class ForEachPart : public ::testing::TestWithParam<Split> {};

INSTANTIATE_TEST_SUITE_P(Splits, ForEachPart,
                         ::testing::Values(Split{0, 4}, Split{1, 8}, Split{3, 8}, Split{8, 8}, Split{1000, 8},
                                           Split{1000, 1}, Split{5, 0}),
                         [](const auto& info) {
                             return std::to_string(info.param.parts) + "_parts_" +
                                    std::to_string(info.param.threads) + "_threads";
                         });

TEST_P(ForEachPart, RunsEveryPartOnce)
{
    const auto [parts, threads] = GetParam();
    // plain ints, written by whichever thread runs the part: reading them here needs no more
    std::vector<int> runs(parts), values(parts);
    std::vector<std::atomic<int>> counted(parts);
    for (int stage = 0; stage < 3; ++stage) {
        forEachPart(parts, threads, [&](std::size_t part) {
            ++counted[part];
            ++runs[part];
            values[part] = static_cast<int>(part) * stage;
        });
        for (std::size_t part = 0; part < parts; ++part) {
            ASSERT_EQ(counted[part].load(), stage + 1) << "part " << part;
            ASSERT_EQ(runs[part], stage + 1) << "part " << part;
            ASSERT_EQ(values[part], static_cast<int>(part) * stage) << "part " << part;
        }
    }
}

// Ranges tile the items, each item in one range; one thread takes them all in one.
TEST_P(ForEachPart, RangesCoverEveryItemOnce)
{
    const auto [items, threads] = GetParam();
    for (const std::size_t perPart : {1, 7, 4096}) {
        std::vector<std::atomic<int>> covered(items);
        std::atomic<int> ranges{0};
        forEachRange(items, threads, 1, perPart, [&](std::size_t from, std::size_t to) {
            EXPECT_LT(from, to);
            ++ranges;
            for (std::size_t i = from; i < to; ++i)
                ++covered[i];
        });
        for (std::size_t i = 0; i < items; ++i)
            ASSERT_EQ(covered[i].load(), 1) << "item " << i << ", parts of " << perPart;
        if (threads == 1) {
            EXPECT_EQ(ranges.load(), items > 0 ? 1 : 0);
        }
    }
}

TEST(ForEachPart, AFailureReachesTheCallerAndTheThreadsServeOn)
{
    for (const std::size_t failing : {0, 37, 99}) {
        std::atomic<int> ran{0};
        EXPECT_THROW(forEachPart(100, 8,
                                 [&](std::size_t part) {
                                     ++ran;
                                     if (part == failing)
                                         throw std::bad_alloc();
                                 }),
                     std::bad_alloc)
            << "part " << failing;
        EXPECT_LE(ran.load(), 100);
        std::atomic<int> after{0};
        forEachPart(100, 8, [&](std::size_t) { ++after; });
        EXPECT_EQ(after.load(), 100);
    }
}

// The program's handlers (removing temporary files) run on the program's threads, never on a
// worker in between; a fault still reaches the worker that makes it.
TEST(ForEachPart, WorkersTakeNoSignalsSentToTheProcess)
{
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> helped{false}, blocked{true}, faultsOpen{true};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    forEachPart(64, 8, [&](std::size_t) {
        if (std::this_thread::get_id() == caller) {
            // the caller holds its parts until a worker has taken one
            while (!helped && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            return;
        }
        sigset_t mask;
        pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1})
            blocked = blocked && sigismember(&mask, signal) == 1;
        for (const int fault : {SIGSEGV, SIGBUS, SIGFPE})
            faultsOpen = faultsOpen && sigismember(&mask, fault) == 0;
        helped = true;
    });
    ASSERT_TRUE(helped) << "no worker took a part within 20 s";
    EXPECT_TRUE(blocked);
    EXPECT_TRUE(faultsOpen);
}

TEST(ForEachPart, AStageWithinAStageRunsOnItsThread)
{
    std::vector<std::atomic<int>> inner(8 * 50);
    forEachPart(8, 8, [&](std::size_t outer) {
        forEachPart(50, 8, [&](std::size_t part) { ++inner[outer * 50 + part]; });
    });
    for (std::size_t i = 0; i < inner.size(); ++i)
        ASSERT_EQ(inner[i].load(), 1) << "inner part " << i;
}

} // namespace
