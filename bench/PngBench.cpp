// Png::read of the viewer's texture beside the bare LodePNG decode of the same
// bytes already in memory (and libspng's, where it is installed), and
// Png::save of the decoded pixels.
//
// Every heap allocation of the process is counted while a benchmark loop runs,
// so the figures also show what read costs in memory beyond the bare decode:
// the file's bytes once and the pixels once, nothing twice.
#include "PageFaults.h"
#include "Png.h"

#include "RunBenchmarks.h"

#include <benchmark/benchmark.h>
#include <lodepng.h>
#ifdef KNOT_HAVE_SPNG
#include <spng.h>
#endif

#include <sys/resource.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

std::atomic<bool> counting{false};
std::atomic<std::uint64_t> allocatedBytes{0};
std::atomic<std::uint64_t> largeAllocations{0};
constexpr std::size_t largeSize = 1 << 20;

void noteAllocation(std::size_t size)
{
    if (!counting.load(std::memory_order_relaxed))
        return;
    allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    if (size >= largeSize)
        largeAllocations.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// The process's allocator, counted: operator new and LodePNG's and libspng's
// own allocations all end here.
extern "C" void* malloc(std::size_t size) noexcept
{
    noteAllocation(size);
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size) noexcept
{
    noteAllocation(count * size);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* pointer, std::size_t size) noexcept
{
    noteAllocation(size);
    return __libc_realloc(pointer, size);
}

extern "C" void free(void* pointer) noexcept { __libc_free(pointer); }

namespace {

const char* const texturePath = KNOT_TEXTURE_PATH;

const std::vector<unsigned char>& fileBytes()
{
    static const std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> loaded;
        if (lodepng::load_file(loaded, texturePath) != 0 || loaded.empty()) {
            std::fprintf(stderr, "bench_png: cannot read %s (build the grid_texture target)\n", texturePath);
            std::exit(1);
        }
        return loaded;
    }();
    return bytes;
}

// Runs the loop with the allocation count on, then reports it per iteration,
// with the page faults: fresh pages from the kernel cost more than the copy
// that fills them.
template <typename Body>
void countedLoop(benchmark::State& state, Body body)
{
    allocatedBytes = 0;
    largeAllocations = 0;
    const long faultsBefore = minorFaults();
    counting = true;
    for (auto _ : state)
        body();
    counting = false;
    const double iterations = static_cast<double>(state.iterations());
    state.counters["page_faults"] = static_cast<double>(minorFaults() - faultsBefore) / iterations;
    state.counters["alloc_bytes"] = static_cast<double>(allocatedBytes.load()) / iterations;
    state.counters["large_allocs"] = static_cast<double>(largeAllocations.load()) / iterations;
    state.counters["file_bytes"] = static_cast<double>(fileBytes().size());
}

void pngRead(benchmark::State& state)
{
    fileBytes();
    Png image;
    countedLoop(state, [&image] {
        if (!image.read(texturePath))
            std::abort();
        benchmark::DoNotOptimize(image.getPixels());
    });
    state.counters["pixel_bytes"] = static_cast<double>(image.getDataSize());
}

// The decoder alone: the same default settings as Png::read, the file's bytes
// already in memory, the pixels left in the decoder's own buffer.
void lodepngDecodeMemory(benchmark::State& state)
{
    const std::vector<unsigned char>& bytes = fileBytes();
    countedLoop(state, [&bytes] {
        lodepng::State decoder;
        unsigned char* pixels = nullptr;
        unsigned width = 0;
        unsigned height = 0;
        if (lodepng_decode(&pixels, &width, &height, &decoder, bytes.data(), bytes.size()) != 0)
            std::abort();
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    });
}

#ifdef KNOT_HAVE_SPNG
void spngDecodeMemory(benchmark::State& state)
{
    const std::vector<unsigned char>& bytes = fileBytes();
    countedLoop(state, [&bytes] {
        spng_ctx* context = spng_ctx_new(0);
        std::size_t size = 0;
        if (spng_set_png_buffer(context, bytes.data(), bytes.size()) != 0 ||
            spng_decoded_image_size(context, SPNG_FMT_RGBA8, &size) != 0)
            std::abort();
        auto* pixels = static_cast<unsigned char*>(std::malloc(size));
        if (spng_decode_image(context, pixels, size, SPNG_FMT_RGBA8, 0) != 0)
            std::abort();
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
        spng_ctx_free(context);
    });
}
#endif

void pngSave(benchmark::State& state)
{
    Png image;
    if (!image.read(texturePath))
        std::abort();
    const std::string target = std::string(KNOT_BENCH_OUTPUT_DIR) + "/bench-save.png";
    countedLoop(state, [&] {
        if (!image.save(target.c_str(), image.getWidth(), image.getHeight(), 4, image.getPixels()))
            std::abort();
    });
    std::remove(target.c_str());
}

void configure(benchmark::internal::Benchmark* benchmark, double minTime)
{
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(minTime)->Repetitions(9)->ReportAggregatesOnly(true);
}

}  // namespace

int main(int argc, char** argv)
{
    configure(benchmark::RegisterBenchmark("png/read", pngRead), 0.3);
    configure(benchmark::RegisterBenchmark("png/lodepng_decode_memory", lodepngDecodeMemory), 0.3);
#ifdef KNOT_HAVE_SPNG
    configure(benchmark::RegisterBenchmark("png/spng_decode_memory", spngDecodeMemory), 0.3);
#endif
    benchmark::RegisterBenchmark("png/save", pngSave)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    return runBenchmarks(argc, argv);
}
