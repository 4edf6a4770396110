// The signal cleanup's record of temporary files when several threads open files at
// once: each registration gets a slot of its own, a full record says so, and the
// handler removes every path that was registered.
#include "Files.h"
#include "FatalSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/resource.h>

namespace {

constexpr int kSlots = 8;

// Registers `paths` from one thread each, all let go at the same moment; the slots in order.
std::vector<int> registerAtOnce(const std::vector<std::string>& paths)
{
    std::vector<int> slots(paths.size(), -2);
    std::latch start(static_cast<std::ptrdiff_t>(paths.size()));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < paths.size(); ++i)
        threads.emplace_back([&, i] {
            const FatalSignalsBlocked blocked;
            start.arrive_and_wait();
            slots[i] = rememberTemporaryFile(paths[i].c_str());
        });
    for (std::thread& thread : threads)
        thread.join();
    return slots;
}

std::vector<std::string> numberedPaths(const TempDir& dir, int count)
{
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back(dir.at("file" + std::to_string(i)));
    return paths;
}

TEST(TemporaryFileRecord, ThreadsRegisteringAtOnceNeverShareASlot)
{
    const TempDir dir("fatal-signals-test");
    // more threads than slots: the ones left over are told the record is full
    const std::vector<std::string> paths = numberedPaths(dir, kSlots + 4);
    for (int round = 0; round < 200; ++round) {
        std::vector<int> slots = registerAtOnce(paths);
        for (const int slot : slots)
            forgetTemporaryFile(slot);
        EXPECT_EQ(std::count(slots.begin(), slots.end(), -1), 4) << "round " << round;
        std::erase(slots, -1);
        std::sort(slots.begin(), slots.end());
        std::vector<int> every(kSlots);
        for (int i = 0; i < kSlots; ++i)
            every[i] = i;
        ASSERT_EQ(slots, every) << "round " << round << ": a slot given twice, or one outside the record";
    }
}

// Eight files registered at once by eight threads, then a fatal signal.
void registerEightAtOnceThenDie(const std::vector<std::string>& paths)
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    removeTemporaryFilesOnFatalSignals();
    for (const std::string& path : paths)
        writeFile(path, "partial");
    const std::vector<int> slots = registerAtOnce(paths);
    if (std::count(slots.begin(), slots.end(), -1) == 0)
        raise(SIGTERM);
    std::_Exit(0);
}

// A slot taken twice keeps only one of its two paths, and that file outlives the process.
TEST(TemporaryFileRecord, EveryPathRegisteredAtOnceIsRemovedBySignal)
{
    const TempDir dir("fatal-signals-test");
    const std::vector<std::string> paths = numberedPaths(dir, kSlots);
    for (int round = 0; round < 20; ++round) {
        EXPECT_EXIT(registerEightAtOnceThenDie(paths), ::testing::KilledBySignal(SIGTERM), "");
        ASSERT_EQ(listDirectory(dir.path()), std::vector<std::string>{}) << "round " << round;
    }
}

}  // namespace
