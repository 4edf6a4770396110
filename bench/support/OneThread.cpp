// The shapes' work-sharing functions on the calling thread alone, linked in place of
// shapes/Parallel.cpp where a benchmark stands for a build that has no threads (the
// browser's): the plain walk that every split of a stage must agree with.
#include "Parallel.h"

unsigned threadsFor(std::size_t, std::size_t) { return 1; }

void forEachPart(std::size_t parts, unsigned, const std::function<void(std::size_t)>& task)
{
    for (std::size_t part = 0; part < parts; ++part)
        task(part);
}

void forEachRange(std::size_t items, unsigned, std::size_t, std::size_t,
                  const std::function<void(std::size_t from, std::size_t to)>& task)
{
    if (items > 0)
        task(0, items);
}
