// Work shared among threads, for the stages of a large curve or mesh that take long
// enough to repay sharing them (the viewer's small shapes never start a thread). A
// stage splits its items into parts in a fixed way and each part's result depends on
// the part alone, so that the stage's result is the same however many threads ran it.
#pragma once

#include <cstddef>
#include <functional>

constexpr unsigned kMaxThreads = 16;

// Threads worth running for `items` when each should take at least `least` of them:
// 1 below 2 * least, at most the machine's cores and kMaxThreads.
unsigned threadsFor(std::size_t items, std::size_t least);

// Where part `part` of `parts` equal parts of [0, items) begins (part == parts gives items).
inline std::size_t partStart(std::size_t items, std::size_t parts, std::size_t part) { return items * part / parts; }

// Runs task(0) .. task(parts - 1) on `threads` threads at most, the calling one among them,
// and returns when all have ended; the results of the tasks are then the caller's to read.
// Each thread takes the next part not yet taken, so that one that the system leaves waiting
// for a core holds up no more than the part it holds, and threads that cannot be started
// leave their share to the others; the first exception a task throws is rethrown here. The
// threads are started once and kept, blocking the signals sent to the process. One stage at
// a time: a stage started meanwhile runs on its calling thread alone.
void forEachPart(std::size_t parts, unsigned threads, const std::function<void(std::size_t)>& task);

// The same over [0, items) in ranges, task(from, to) for each that is not empty: on `threads`
// threads (at most kMaxThreads; 0: threadsFor(items, perThread)), on one thread in one range,
// else in ranges of about perPart items and at least one a thread.
void forEachRange(std::size_t items, unsigned threads, std::size_t perThread, std::size_t perPart,
                  const std::function<void(std::size_t from, std::size_t to)>& task);
