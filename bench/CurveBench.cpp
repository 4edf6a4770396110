// A tube along a curve file against the same tube from the analytic curve: a
// file of 100,000 points of T(2, 3) read, followed by the spline and sampled at
// 9000 points, then built at 9000 x 18, beside T(2, 3) sampled at 9000 points
// by its formula and built the same way. The file's reading and the spline are
// also timed alone, to show which part of the difference each one is, and so is
// reading 100 MB of point lines beside 100 MB that is one line.
#include "CatmullRom.h"
#include "CurveFile.h"
#include "CurveFromFile.h"
#include "CurveTube.h"
#include "TorusKnotCurve.h"

#include "RunBenchmarks.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kFilePoints = 100000;
constexpr int kSamples = 9000;
constexpr int kSides = 18;

// The file, written once into a folder of its own and removed at exit.
struct CurveFileOnDisk {
    fs::path folder;
    std::string path;

    CurveFileOnDisk()
    {
        std::string pattern = (fs::temp_directory_path() / "curve-bench.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        folder = pattern;
        path = (folder / "t23.txt").string();
        const CurveSamples knot = torusKnotCurve(2, 3, 1.0f, 0.4f, kFilePoints).samples;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
            return;
        for (int i = 0; i < kFilePoints; ++i) {
            const CurvePoint p = knot.point(static_cast<std::size_t>(i));
            std::fprintf(file, "%.9g %.9g %.9g\n", p[0], p[1], p[2]);
        }
        std::fclose(file);
    }
    ~CurveFileOnDisk()
    {
        std::error_code ignored;
        if (!folder.empty())
            fs::remove_all(folder, ignored);
    }
};

// Two files of 100 MB, written on first use: normal point lines, and one comment line
// the size of the whole file. A long line is refused at once; reading it stays within
// twice the time of the normal file, as reading is linear whatever the lines.
constexpr std::size_t kLargeFileBytes = 100'000'000;

struct LargeFilesOnDisk {
    fs::path folder;
    std::string normal, oneLine;

    LargeFilesOnDisk()
    {
        std::string pattern = (fs::temp_directory_path() / "curve-bench-large.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        folder = pattern;
        std::string text;
        text.reserve(kLargeFileBytes + 64);
        for (std::size_t i = 0; text.size() < kLargeFileBytes; ++i) {
            char line[80];
            const int size = std::snprintf(line, sizeof line, "%.9g %.9g %.9g\n", 0.001 * static_cast<double>(i),
                                           std::sin(0.001 * static_cast<double>(i)), 0.5);
            text.append(line, static_cast<std::size_t>(size));
        }
        normal = save("normal-lines.txt", text);
        text.assign(kLargeFileBytes, '#');
        oneLine = save("one-line.txt", text);
    }
    ~LargeFilesOnDisk()
    {
        std::error_code ignored;
        if (!folder.empty())
            fs::remove_all(folder, ignored);
    }
    std::string save(const char* name, const std::string& text) const
    {
        const std::string path = (folder / name).string();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
            return "";
        const bool whole = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        return std::fclose(file) == 0 && whole ? path : "";
    }
};

const LargeFilesOnDisk& largeFiles()
{
    static const LargeFilesOnDisk files;
    return files;
}

const std::string& curveFile()
{
    static const CurveFileOnDisk file;
    return file.path;
}

// as the tools take a curve file: the points read are moved into the spline
CurveSamples fromFile() { return curveFromFile(curveFile(), kSamples).samples; }

CurveSamples analytic() { return torusKnotCurve(2, 3, 1.0f, 0.4f, kSamples).samples; }

template <CurveSamples (*Curve)()>
void tubeBuild(benchmark::State& state, bool smooth, int mode)
{
    for (auto _ : state) {
        const CurveTube tube(Curve(), 0.15f, kSides, smooth, 3, mode);
        benchmark::DoNotOptimize(tube.getInterleavedVertices().data());
    }
}

void fileRead(benchmark::State& state)
{
    for (auto _ : state) {
        const CurveFileResult file = readCurveFile(curveFile());
        benchmark::DoNotOptimize(file.points.data());
    }
}

void largeFileRead(benchmark::State& state, bool oneLine)
{
    const std::string& path = oneLine ? largeFiles().oneLine : largeFiles().normal;
    if (path.empty()) {
        state.SkipWithError("cannot write the 100 MB curve file");
        return;
    }
    for (auto _ : state) {
        const CurveFileResult file = readCurveFile(path);
        benchmark::DoNotOptimize(file.points.data());
    }
}

void splineSample(benchmark::State& state)
{
    const CurveFileResult file = readCurveFile(curveFile());
    for (auto _ : state) {
        const CurveSamples samples = CatmullRomLoop(file.points).sample(kSamples);
        benchmark::DoNotOptimize(samples.points.data());
    }
}

// Medians of nine, which the report reads; the reading and the spline alone are short enough for
// the default time
benchmark::internal::Benchmark* configure(benchmark::internal::Benchmark* benchmark)
{
    return benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);
}

void registerAll()
{
    const std::string size = std::to_string(kSamples) + "x" + std::to_string(kSides);
    for (const bool smooth : {false, true})
        for (const int mode : {0, 1}) {
            const std::string build = std::string(smooth ? "smooth/" : "flat/") + (mode ? "Transform/" : "Project/");
            configure(benchmark::RegisterBenchmark(("curve/analytic/" + build + size).c_str(), tubeBuild<analytic>,
                                                   smooth, mode));
            configure(benchmark::RegisterBenchmark(("curve/file/" + build + size).c_str(), tubeBuild<fromFile>, smooth,
                                                   mode));
        }
    configure(benchmark::RegisterBenchmark("curve/parts/read-100000-points", fileRead));
    configure(benchmark::RegisterBenchmark("curve/large/read-100MB-of-point-lines", largeFileRead, false));
    configure(benchmark::RegisterBenchmark("curve/large/read-100MB-in-one-line", largeFileRead, true));
    configure(benchmark::RegisterBenchmark(("curve/parts/spline-sample-" + std::to_string(kSamples)).c_str(),
                                           splineSample));
}

}  // namespace

int main(int argc, char** argv)
{
    if (curveFile().empty()) {
        std::fprintf(stderr, "bench_curves: cannot write the curve file into a temporary folder\n");
        return 1;
    }
    registerAll();
    return runBenchmarks(argc, argv);
}
