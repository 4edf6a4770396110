#include "Parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>
#include <signal.h>

namespace {

// Threads kept from one stage to the next: starting one costs as much as parsing several
// hundred lines, and a large file runs four stages in a row. They wait for work for the
// life of the process and are never joined, so that a program's exit never waits on them.
class WorkerPool {
public:
    // Runs `work` on the calling thread and on up to `count` workers, and returns once the
    // caller's run has ended and every worker that took up the work has left it; a worker
    // that has not taken it up by then never does.
    void run(std::size_t count, const std::function<void()>& work)
    {
        // one stage at a time: a stage within a stage, or beside another thread's, runs alone
        std::unique_lock stage(stageMutex, std::defer_lock);
        if (inStage || !stage.try_lock()) {
            work();
            return;
        }
        std::unique_lock lock(mutex);
        if (threads.size() < count)
            start(count);
        job = &work;
        openPlaces = std::min(count, threads.size());
        generation.fetch_add(1, std::memory_order_release);
        lock.unlock();
        wake.notify_all();
        inStage = true;
        work();
        inStage = false;
        lock.lock();
        openPlaces = 0;
        lock.unlock();
        // the workers still at it hold a part each, which ends soon: waiting on them by
        // watching spares the caller the system's wake-up after they end
        spinUntil([this] { return runningWorkers.load(std::memory_order_acquire) == 0; });
        lock.lock();
        done.wait(lock, [this] { return runningWorkers.load(std::memory_order_relaxed) == 0; });
        job = nullptr;
    }

private:
    void start(std::size_t count)
    {
        // signals sent to the process are left to the program's own threads, whose masks and
        // handlers the program chose; faults still reach the thread that makes them
        sigset_t blocked, saved;
        sigfillset(&blocked);
        for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS})
            sigdelset(&blocked, fault);
        pthread_sigmask(SIG_BLOCK, &blocked, &saved);
        try {
            while (threads.size() < count)
                threads.emplace_back([this] { serve(); });
        } catch (...) {
            // no more threads (or room for them) to be had: the ones there share the work
        }
        pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    }

    void serve()
    {
        std::unique_lock lock(mutex);
        std::uint64_t seen = 0;
        for (;;) {
            const auto ready = [&] { return generation.load(std::memory_order_relaxed) != seen && openPlaces > 0; };
            while (!ready()) {
                // a job closed to late-comers counts as seen: the worker waits for the next
                if (openPlaces == 0)
                    seen = generation.load(std::memory_order_relaxed);
                // a large curve's stages follow one another closely: a worker that keeps
                // watching for a while takes up the next one at once, where one put to sleep
                // would be woken by the system only after a good part of that stage
                lock.unlock();
                const bool given = spinUntil([&] { return generation.load(std::memory_order_acquire) != seen; });
                lock.lock();
                if (!given)
                    wake.wait(lock, [&] { return generation.load(std::memory_order_relaxed) != seen; });
            }
            seen = generation.load(std::memory_order_relaxed);
            --openPlaces;
            runningWorkers.fetch_add(1, std::memory_order_relaxed);
            const std::function<void()>& work = *job;
            lock.unlock();
            inStage = true;
            work();
            inStage = false;
            lock.lock();
            if (runningWorkers.fetch_sub(1, std::memory_order_release) == 1)
                done.notify_one();
        }
    }

    // Watches `condition` for up to kWatch, yielding the core between looks; whether it held.
    // (A loop of pause instructions instead is slower on a virtual machine, whose host takes
    // such a loop for a stalled processor and runs something else.)
    template <typename Condition>
    static bool spinUntil(const Condition& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + kWatch;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

    // about what a system takes to wake a sleeping thread, several times over
    static constexpr std::chrono::microseconds kWatch{1000};
    static thread_local bool inStage;
    std::mutex stageMutex;
    std::mutex mutex;  // guards the rest
    std::condition_variable wake, done;
    std::vector<std::thread> threads;
    const std::function<void()>* job = nullptr;
    std::atomic<std::uint64_t> generation{0};  // counts the jobs given out
    std::size_t openPlaces = 0;                  // workers that may still take up the job
    std::atomic<std::size_t> runningWorkers{0};  // workers running it, changed under the mutex
};

thread_local bool WorkerPool::inStage = false;

WorkerPool& workerPool()
{
    static WorkerPool& kept = *new WorkerPool;
    return kept;
}

} // namespace

unsigned threadsFor(std::size_t items, std::size_t least)
{
    // asked once: the system reads it from a file each time, which costs a small build's worth
    // of time (0 when the machine does not say)
    static const unsigned cores = std::max(std::thread::hardware_concurrency(), 1u);
    return static_cast<unsigned>(
        std::clamp<std::size_t>(items / std::max<std::size_t>(least, 1), 1, std::min(cores, kMaxThreads)));
}

void forEachPart(std::size_t parts, unsigned threads, const std::function<void(std::size_t)>& task)
{
    std::atomic<std::size_t> next{0};
    std::mutex failing;
    std::exception_ptr failure;
    const std::function<void()> work = [&] {
        try {
            for (std::size_t part; (part = next.fetch_add(1, std::memory_order_relaxed)) < parts;)
                task(part);
        } catch (...) {
            // the first failure (running out of memory) is the caller's, as on one thread
            next = parts;
            const std::lock_guard lock(failing);
            if (!failure)
                failure = std::current_exception();
        }
    };
    const std::size_t count = std::min<std::size_t>(threads, parts);
    if (count <= 1)
        work();
    else
        workerPool().run(count - 1, work);
    if (failure)
        std::rethrow_exception(failure);
}

void forEachRange(std::size_t items, unsigned threads, std::size_t perThread, std::size_t perPart,
                  const std::function<void(std::size_t from, std::size_t to)>& task)
{
    threads = threads != 0 ? std::min(threads, kMaxThreads) : threadsFor(items, perThread);
    // one thread takes it all in one range: the plain walk that the ranges must agree with
    const std::size_t parts = threads == 1 ? 1 : std::max<std::size_t>(threads, items / std::max<std::size_t>(perPart, 1));
    forEachPart(parts, threads, [&](std::size_t part) {
        const std::size_t from = partStart(items, parts, part), to = partStart(items, parts, part + 1);
        if (from < to)
            task(from, to);
    });
}
