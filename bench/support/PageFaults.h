// Minor page faults of this process so far: storage that the allocator gave
// back to the kernel comes back as fresh pages, which the benchmarks count.
#pragma once

#include <sys/resource.h>

inline long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}
