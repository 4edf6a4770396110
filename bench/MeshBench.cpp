// Build cost of the two shapes, from the viewer's size up to a hundred times
// as many sectors and then ten times as many sides, as wall time and as
// nanoseconds per output vertex: a build whose cost grows linearly keeps the
// second figure flat across the sizes.
//
// Every iteration is a full rebuild the way a setter runs it (each array sized
// once at its final size, storage of that exact size kept), or, in the knot-new
// rows, a new knot constructed and destroyed per build, as knot-export and any
// other caller of the library does. Beside the times: the bytes the finished
// arrays hold and the peak of live heap bytes while a new shape is built.
#include "PageFaults.h"
#include "PathClearance.h"
#include "Torus.h"
#include "TrefoilKnot.h"
#include "TubeSoundness.h"

#include "RunBenchmarks.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

// Live heap bytes and their peak, counted by the replaced global allocation
// functions below (usable sizes, so allocator rounding is included).
namespace heap {
std::size_t live = 0;
std::size_t peak = 0;
}  // namespace heap

void* operator new(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr)
        throw std::bad_alloc();
    heap::live += malloc_usable_size(p);
    if (heap::live > heap::peak)
        heap::peak = heap::live;
    return p;
}

// the pair replaces the global one, so its storage does come from malloc
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    if (p != nullptr)
        heap::live -= malloc_usable_size(p);
    std::free(p);
}

#pragma GCC diagnostic pop

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

struct Size {
    int sectors;
    int sides;
};
constexpr Size sizes[] = {{90, 18}, {900, 18}, {9000, 18}, {9000, 180}};

// The viewer's shapes at a benchmark's size.
TrefoilKnotParameters knotOf(Size size, bool smooth, int mode)
{
    TrefoilKnotParameters knot;
    knot.tube.sectorCount = size.sectors;
    knot.tube.sideCount = size.sides;
    knot.tube.smooth = smooth;
    knot.tube.tubeMode = mode;
    return knot;
}

TorusParameters torusOf(Size size, bool smooth)
{
    TorusParameters torus;
    torus.sectorCount = size.sectors;
    torus.sideCount = size.sides;
    torus.smooth = smooth;
    return torus;
}

std::string sizeName(const Size& size) { return std::to_string(size.sectors) + "x" + std::to_string(size.sides); }

// Untimed builds for 50 ms (at least one) before every repetition, so that
// no repetition pays for cold caches, a heap that has not grown yet or a
// processor that has not sped up; without it the first repetitions of the
// first benchmark in a process ran a fifth slower.
template <typename Build>
void warmUp(Build build)
{
    const auto start = std::chrono::steady_clock::now();
    do
        build();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(50));
}

// Runs the timed loop and counts the page faults it takes per build: storage
// that the allocator gave back to the kernel comes back as fresh pages.
template <typename Build>
void timedBuilds(benchmark::State& state, Build build)
{
    warmUp(build);
    const long faultsBefore = minorFaults();
    for (auto _ : state)
        build();
    state.counters["page_faults"] =
        static_cast<double>(minorFaults() - faultsBefore) / static_cast<double>(state.iterations());
}

template <typename Shape>
void countVertices(benchmark::State& state, const Shape& shape)
{
    const double vertices = shape.getVertexCount();
    state.counters["vertices"] = vertices;
    // time over (vertices x iterations), scaled so that the figure reads in nanoseconds
    state.counters["ns_per_vertex"] =
        benchmark::Counter(vertices * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <typename T>
double bytesOf(const std::vector<T>& array)
{
    return static_cast<double>(array.capacity() * sizeof(T));
}

template <typename Shape>
double meshBytes(const Shape& shape)
{
    return bytesOf(shape.getVertices()) + bytesOf(shape.getNormals()) + bytesOf(shape.getTexCoords()) +
           bytesOf(shape.getIndices()) + bytesOf(shape.getLineIndices()) + bytesOf(shape.getInterleavedVertices());
}

double arrayBytes(const Torus& torus) { return meshBytes(torus); }
double arrayBytes(const TrefoilKnot& knot)
{
    return meshBytes(knot) + bytesOf(knot.getPathPoints()) + bytesOf(knot.getPathIndices()) +
           bytesOf(knot.getPathTangents()) + bytesOf(knot.getSectionPoints());
}

// Untimed: the finished arrays' bytes, the peak of live bytes over the
// construction of a new shape, and the peak above the arrays during a rebuild
// of that shape (its temporaries).
template <typename Make, typename Rebuild>
void countMemory(benchmark::State& state, Make make, Rebuild rebuild)
{
    const std::size_t before = heap::live;
    heap::peak = before;
    auto shape = make();
    state.counters["array_bytes"] = arrayBytes(shape);
    state.counters["build_peak_bytes"] = static_cast<double>(heap::peak - before);
    const std::size_t built = heap::live;
    heap::peak = built;
    rebuild(shape);
    state.counters["rebuild_extra_bytes"] = static_cast<double>(heap::peak - built);
}

void knotBuild(benchmark::State& state, bool smooth, int mode, Size size)
{
    TrefoilKnot knot(knotOf(size, smooth, mode));
    const auto build = [&knot, smooth] {
        if (smooth)
            knot.buildSmooth();
        else
            knot.buildFlat();
        benchmark::DoNotOptimize(knot.getInterleavedVertices().data());
        benchmark::ClobberMemory();
    };
    timedBuilds(state, build);
    countVertices(state, knot);
    countMemory(
        state, [=] { return TrefoilKnot(knotOf(size, smooth, mode)); },
        [smooth](TrefoilKnot& k) { smooth ? k.buildSmooth() : k.buildFlat(); });
}

void knotNewBuild(benchmark::State& state, bool smooth, int mode, Size size)
{
    const auto build = [smooth, mode, size] {
        const TrefoilKnot knot(knotOf(size, smooth, mode));
        benchmark::DoNotOptimize(knot.getInterleavedVertices().data());
        benchmark::ClobberMemory();
    };
    timedBuilds(state, build);
    countVertices(state, TrefoilKnot(knotOf(size, smooth, mode)));
}

void torusBuild(benchmark::State& state, bool smooth, Size size)
{
    Torus torus(torusOf(size, smooth));
    const auto build = [&torus, smooth] {
        if (smooth)
            torus.buildSmooth();
        else
            torus.buildFlat();
        benchmark::DoNotOptimize(torus.getInterleavedVertices().data());
        benchmark::ClobberMemory();
    };
    timedBuilds(state, build);
    countVertices(state, torus);
    countMemory(
        state, [=] { return Torus(torusOf(size, smooth)); },
        [smooth](Torus& t) { smooth ? t.buildSmooth() : t.buildFlat(); });
}

// The arrays of a build and nothing else: the same element counts appended in
// the same order, from released storage, with no geometry computed. What this
// costs per vertex at each size is the least any build that grows its arrays
// element by element can cost there.
struct GrowthFloor {
    std::vector<float> vertices, normals, texCoords, interleaved;
    std::vector<std::uint32_t> indices, lineIndices;

    template <typename T>
    static void release(std::vector<T>& array)
    {
        std::vector<T>().swap(array);
    }

    void interleave()
    {
        release(interleaved);
        for (std::size_t k = 0; 3 * k < vertices.size(); ++k) {
            for (int c = 0; c < 3; ++c)
                interleaved.push_back(vertices[3 * k + c]);
            for (int c = 0; c < 3; ++c)
                interleaved.push_back(normals[3 * k + c]);
            interleaved.push_back(texCoords[2 * k]);
            interleaved.push_back(texCoords[2 * k + 1]);
        }
    }

    void quadIndices(std::uint32_t quads)
    {
        for (std::uint32_t q = 0, e = 0; q < quads; ++q, e += 4) {
            for (const std::uint32_t i : {e, e + 1, e + 2, e + 2, e + 1, e + 3})
                indices.push_back(i);
            for (const std::uint32_t i : {e, e + 1, e, e + 2})
                lineIndices.push_back(i);
        }
    }

    // four vertices and one normal per quad, as the flat builds emit them
    void flat(Size size)
    {
        release(vertices), release(normals), release(texCoords), release(indices), release(lineIndices);
        const auto quads = static_cast<std::uint32_t>(size.sectors * size.sides);
        float value = 0.0f;
        for (std::uint32_t q = 0; q < quads; ++q) {
            for (int corner = 0; corner < 4; ++corner) {
                for (int c = 0; c < 3; ++c)
                    vertices.push_back(value);
                texCoords.push_back(value);
                texCoords.push_back(value);
                value += 1.0f;
            }
            for (int corner = 0; corner < 4; ++corner)
                for (int c = 0; c < 3; ++c)
                    normals.push_back(value);
        }
        quadIndices(quads);
        interleave();
    }

    // one vertex per ring point, as the smooth builds emit them
    void smooth(Size size)
    {
        release(vertices), release(normals), release(texCoords), release(indices), release(lineIndices);
        const auto points = static_cast<std::uint32_t>((size.sectors + 1) * (size.sides + 1));
        float value = 0.0f;
        for (std::uint32_t p = 0; p < points; ++p, value += 1.0f) {
            for (int c = 0; c < 3; ++c)
                vertices.push_back(value);
            for (int c = 0; c < 3; ++c)
                normals.push_back(value);
            texCoords.push_back(value);
            texCoords.push_back(value);
        }
        quadIndices(static_cast<std::uint32_t>(size.sectors * size.sides));
        interleave();
    }

    std::uint32_t getVertexCount() const { return static_cast<std::uint32_t>(vertices.size() / 3); }
};

void growthFloor(benchmark::State& state, bool smooth, Size size)
{
    GrowthFloor arrays;
    const auto build = [&arrays, smooth, size] {
        if (smooth)
            arrays.smooth(size);
        else
            arrays.flat(size);
        benchmark::DoNotOptimize(arrays.interleaved.data());
        benchmark::ClobberMemory();
    };
    timedBuilds(state, build);
    countVertices(state, arrays);
}

// The check every program runs on a built knot before it writes or draws it, and the search for
// the tube passing through itself alone, on the 10-leaf knot whose strands come closest.
void soundnessCheck(benchmark::State& state, bool clearanceAlone, Size size)
{
    TrefoilKnotParameters parameters = knotOf(size, false, Project);
    parameters.leafCount = 10;
    const TrefoilKnot knot(parameters);
    const auto check = [&knot, clearanceAlone] {
        if (clearanceAlone)
            benchmark::DoNotOptimize(pathClearance(knot.getCurve().samples, knot.getTubeRadius()).closest);
        else
            benchmark::DoNotOptimize(tubeSoundness(knot).fault);
    };
    timedBuilds(state, check);
}

void configure(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.2)->Repetitions(9)->ReportAggregatesOnly(true);
}

void registerAll()
{
    for (const bool smooth : {true, false}) {
        const std::string build = smooth ? "smooth" : "flat";
        for (const int mode : {Project, Transform}) {
            const std::string modeName = mode == Project ? "Project" : "Transform";
            for (const Size& size : sizes)
                configure(benchmark::RegisterBenchmark(("knot/" + build + "/" + modeName + "/" + sizeName(size)).c_str(),
                                                       knotBuild, smooth, mode, size));
            for (const Size& size : sizes)
                configure(benchmark::RegisterBenchmark(
                    ("knot-new/" + build + "/" + modeName + "/" + sizeName(size)).c_str(), knotNewBuild, smooth, mode,
                    size));
        }
    }
    for (const bool smooth : {true, false}) {
        const std::string build = smooth ? "smooth" : "flat";
        for (const Size& size : sizes)
            configure(benchmark::RegisterBenchmark(("torus/" + build + "/" + sizeName(size)).c_str(), torusBuild,
                                                   smooth, size));
    }
    for (const bool alone : {false, true})
        configure(benchmark::RegisterBenchmark(alone ? "clearance/flat/10-leaves/9000x180" : "soundness/flat/10-leaves/9000x180",
                                               soundnessCheck, alone, Size{9000, 180}));
    for (const bool smooth : {true, false}) {
        const std::string build = smooth ? "smooth" : "flat";
        for (const Size& size : sizes)
            configure(benchmark::RegisterBenchmark(("floor/" + build + "/" + sizeName(size)).c_str(), growthFloor,
                                                   smooth, size));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    registerAll();
    return runBenchmarks(argc, argv);
}
