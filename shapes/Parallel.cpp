#include "Parallel.h"

#include <algorithm>
#include <atomic>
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
class Helpers {
public:
    // Runs `work` on the calling thread and on up to `count` helpers, and returns once the
    // caller's run has ended and every helper that took up the work has left it; a helper
    // that has not taken it up by then no longer does.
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
        wanted = std::min(count, threads.size());
        ++generation;
        lock.unlock();
        wake.notify_all();
        inStage = true;
        work();
        inStage = false;
        lock.lock();
        wanted = 0;
        done.wait(lock, [this] { return busy == 0; });
        job = nullptr;
    }

private:
    void start(std::size_t count)
    {
        // signals sent to the process are left to the program's own threads, as they were
        // before there were helpers; faults still reach the thread that makes them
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
            wake.wait(lock, [&] { return generation != seen && wanted > 0; });
            seen = generation;
            --wanted;
            ++busy;
            const std::function<void()>& work = *job;
            lock.unlock();
            inStage = true;
            work();
            inStage = false;
            lock.lock();
            if (--busy == 0)
                done.notify_one();
        }
    }

    static thread_local bool inStage;
    std::mutex stageMutex;
    std::mutex mutex;  // guards the rest
    std::condition_variable wake, done;
    std::vector<std::thread> threads;
    const std::function<void()>* job = nullptr;
    std::uint64_t generation = 0;  // counts the jobs given out
    std::size_t wanted = 0;        // helpers still to take up the job
    std::size_t busy = 0;          // helpers running it
};

thread_local bool Helpers::inStage = false;

Helpers& helpers()
{
    static Helpers& kept = *new Helpers;
    return kept;
}

} // namespace

unsigned threadsFor(std::size_t items, std::size_t least)
{
    // 0 when the machine does not say
    const unsigned cores = std::max(std::thread::hardware_concurrency(), 1u);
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
        helpers().run(count - 1, work);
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
