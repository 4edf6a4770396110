// knot-export of the 9000 x 180 knot in every format, each beside its limit:
// export-limit, which builds the same knot in a process of its own and writes
// the same numbers of the same closed mesh formatted with std::to_chars (text
// formats; base64 for gltf, deflated for 3mf) or the same number of bytes
// (binary formats) to a file beside it, durably as knot-export does. Both run as child processes timed from spawn to exit, so process
// start, the build and the final fsync are on both sides; the build alone
// (export-limit none) shows how much of either that is, and the build with the
// closed mesh's lists gathered (export-limit gather) what the text limits spend
// before their first number. Every repetition is
// one run; beside the time each reports its peak resident memory (ru_maxrss)
// and the file's size, and export/arrays the bytes of the knot's arrays once
// built, which the peak is judged against.
//
// A new format is one line of `formats`: its --format word, its file
// extension, and the limit's recipe ("bytes" for a binary format).
#include "TrefoilKnot.h"

#include "RunBenchmarks.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

struct FormatCase {
    const char* name;       // knot-export --format
    const char* extension;
    const char* recipe;     // export-limit's
};

constexpr FormatCase formats[] = {
    {"obj", "obj", "obj"},
    {"ply-ascii", "ply", "ply-ascii"},
    {"ply", "ply", "bytes"},
    {"stl", "stl", "bytes"},
    {"glb", "glb", "bytes"},
    {"gltf", "gltf", "gltf"},
    {"3mf", "3mf", "3mf"},
};

constexpr int sectors = 9000;
constexpr int sides = 180;
const std::filesystem::path outputDir = KNOT_BENCH_OUTPUT_DIR "/bench-export";
const std::string exporter = KNOT_BENCH_OUTPUT_DIR "/knot-export";
const std::string limiter = KNOT_BENCH_OUTPUT_DIR "/export-limit";

struct ChildRun {
    double seconds = 0;
    long peakKb = 0;
    bool ok = false;
};

ChildRun runChild(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKb = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

std::string outputFile(const FormatCase& format, bool limit)
{
    return (outputDir / (std::string(limit ? "limit-" : "export-") + format.name + "." + format.extension)).string();
}

std::vector<std::string> exportArgs(const FormatCase& format)
{
    return {exporter, "--sectors", std::to_string(sectors), "--sides", std::to_string(sides), "--format",
            format.name, "-o", outputFile(format, false)};
}

// how the limit is made, for the report: 0 bytes, 1 to_chars text, 2 base64, 3 to_chars text deflated
int limitKind(const std::string& recipe)
{
    return recipe == "bytes" ? 0 : recipe == "gltf" ? 2 : recipe == "3mf" ? 3 : 1;
}

void timed(benchmark::State& state, const std::vector<std::string>& args, const std::string& file, int kind)
{
    state.counters["limit_kind"] = kind;
    for (auto _ : state) {
        const ChildRun run = runChild(args);
        if (!run.ok) {
            state.SkipWithError(("failed: " + args[0]).c_str());
            break;
        }
        state.SetIterationTime(run.seconds);
        state.counters["peak_kb"] = static_cast<double>(run.peakKb);
        if (!file.empty()) {
            // one file at a time on the disk: an OBJ of this knot is 400 MB
            std::error_code ignored;
            state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(file, ignored));
            std::filesystem::remove(file, ignored);
        }
    }
}

void configure(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);
}

std::size_t arrayBytes(const TrefoilKnot& knot)
{
    return knot.getVertices().size() * sizeof(float) + knot.getNormals().size() * sizeof(float) +
           knot.getTexCoords().size() * sizeof(float) + knot.getIndices().size() * sizeof(std::uint32_t) +
           knot.getLineIndices().size() * sizeof(std::uint32_t) +
           knot.getInterleavedVertices().size() * sizeof(float) + knot.getPathPoints().size() * sizeof(float) +
           knot.getPathIndices().size() * sizeof(std::uint32_t) + knot.getPathTangents().size() * sizeof(float) +
           knot.getSectionPoints().size() * sizeof(float);
}

}  // namespace

int main(int argc, char** argv)
{
    std::filesystem::create_directories(outputDir);
    double knotArrayBytes = 0;
    {
        TrefoilKnotParameters big;
        big.tube.sectorCount = sectors;
        big.tube.sideCount = sides;
        const TrefoilKnot knot(big);
        knotArrayBytes = static_cast<double>(arrayBytes(knot));
    }
    benchmark::RegisterBenchmark("export/arrays", [knotArrayBytes](benchmark::State& state) {
        for (auto _ : state)
            state.SetIterationTime(0);
        state.counters["array_bytes"] = knotArrayBytes;
    })->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

    // one export of each format first: it fills the page cache, and a binary format's limit needs its size
    for (const FormatCase& format : formats) {
        if (!runChild(exportArgs(format)).ok) {
            std::fprintf(stderr, "bench_export: %s --format %s failed\n", exporter.c_str(), format.name);
            return 1;
        }
        const std::string size = std::to_string(std::filesystem::file_size(outputFile(format, false)));
        std::filesystem::remove(outputFile(format, false));
        const std::string name = std::string("export/") + format.name;
        const int kind = limitKind(format.recipe);
        configure(benchmark::RegisterBenchmark(name.c_str(), timed, exportArgs(format), outputFile(format, false), kind));
        std::vector<std::string> limit = {limiter, format.recipe, outputFile(format, true), std::to_string(sectors),
                                          std::to_string(sides), size};
        configure(benchmark::RegisterBenchmark((name + "/limit").c_str(), timed, limit, outputFile(format, true), kind));
    }
    configure(benchmark::RegisterBenchmark(
        "export/build_only", timed,
        std::vector<std::string>{limiter, "none", "-", std::to_string(sectors), std::to_string(sides)}, std::string(), 0));
    // what the text limits spend before formatting: the closed mesh's lists gathered into plain arrays
    configure(benchmark::RegisterBenchmark(
        "export/build_gather", timed,
        std::vector<std::string>{limiter, "gather", "-", std::to_string(sectors), std::to_string(sides)}, std::string(), 0));

    const int status = runBenchmarks(argc, argv);
    std::error_code ignored;
    std::filesystem::remove_all(outputDir, ignored);
    return status;
}
