// What every benchmark program does once its cases are registered: take
// Google Benchmark's flags, refuse any it does not know (a mistyped filter
// would otherwise run everything or nothing without a word), run the cases.
#pragma once

#include <benchmark/benchmark.h>

inline int runBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
