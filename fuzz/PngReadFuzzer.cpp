// libFuzzer target for Png::read. The input goes to a file (read takes a
// path), and whatever the bytes, the record must end up either loaded and
// consistent or completely empty with a message.
#include "Png.h"

#include <lodepng.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

// The system's LodePNG carries no coverage instrumentation, so on its own
// libFuzzer would see only our few branches and keep two inputs. The decoder's
// outcome is fed back instead: each error code, and each colour type, depth
// and interlace of an image that decoded, counts as a feature of its own.
__attribute__((used, section("__libfuzzer_extra_counters"))) std::uint8_t outcomeCounters[256 + 64];

namespace {

// LodePNG reserves room for the image that the header claims before it
// inflates anything. Png::read refuses a claim beyond Png::maxPixels before
// decoding, so those headers stay in the run; below that, a small file that
// claims many megapixels costs only untouched address space in a normal build,
// but under ASan the reservation costs shadow memory and libFuzzer's malloc
// limit reports it as an out-of-memory crash, so such headers are left out.
constexpr std::uint64_t maxClaimedPixels = std::uint64_t(1) << 24;

std::string inputFile;

void countOutcome(bool ok, const std::string& message, const std::uint8_t* data, std::size_t size)
{
    if (!ok) {
        const std::size_t at = message.find("[code:");
        if (at != std::string::npos) {
            const unsigned long code = std::strtoul(message.c_str() + at + 6, nullptr, 10);
            outcomeCounters[code < 256 ? code : 255] = 1;
        }
        return;
    }
    lodepng::State state;
    unsigned w = 0, h = 0;
    if (lodepng_inspect(&w, &h, &state, data, size) != 0)
        return;
    unsigned depthStep = 0;
    while (depthStep < 4 && (1u << depthStep) < state.info_png.color.bitdepth)
        ++depthStep;
    outcomeCounters[256 + ((state.info_png.color.colortype & 7u) << 3 | depthStep << 1 |
                           (state.info_png.interlace_method & 1u))] = 1;
}

// Recomputes the CRC of every whole chunk, so that a mutant reaches the
// decoding stages behind the CRC check instead of stopping at it.
void repairChunkCrcs(std::uint8_t* data, std::size_t size)
{
    std::size_t at = 8;
    while (at + 12 <= size) {
        const std::size_t length = std::size_t(data[at]) << 24 | std::size_t(data[at + 1]) << 16 |
                                   std::size_t(data[at + 2]) << 8 | data[at + 3];
        if (length > size - at - 12)
            return;
        const unsigned crc = lodepng_crc32(data + at + 4, length + 4);
        std::uint8_t* out = data + at + 8 + length;
        out[0] = static_cast<std::uint8_t>(crc >> 24);
        out[1] = static_cast<std::uint8_t>(crc >> 16);
        out[2] = static_cast<std::uint8_t>(crc >> 8);
        out[3] = static_cast<std::uint8_t>(crc);
        at += 12 + length;
    }
}

void removeInputFile()
{
    if (!inputFile.empty())
        unlink(inputFile.c_str());
}

void fail(const char* what)
{
    std::fprintf(stderr, "PngReadFuzzer: %s\n", what);
    std::abort();
}

void writeInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = open(inputFile.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        fail("cannot open the input file");
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written <= 0)
            fail("cannot write the input file");
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    if (close(fd) != 0)
        fail("cannot close the input file");
}

}  // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed)
{
    size = LLVMFuzzerMutate(data, size, maxSize);
    // one mutant in four keeps its broken CRCs, so that check stays exercised too
    if (seed % 4 != 0)
        repairChunkCrcs(data, size);
    return size;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "png-read-fuzz.XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        fail("cannot create the input file");
    close(fd);
    inputFile = pattern;
    std::atexit(removeInputFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        lodepng::State probe;
        unsigned w = 0, h = 0;
        if (lodepng_inspect(&w, &h, &probe, data, size) == 0) {
            const std::uint64_t claimed = std::uint64_t(w) * h;
            if (claimed > maxClaimedPixels && claimed <= Png::maxPixels)
                return -1;
        }
    }
    writeInput(data, size);

    Png png;
    const bool ok = png.read(inputFile.c_str());
    const std::uint64_t stored = png.getPixelBuffer().size();
    if (ok) {
        const std::uint64_t expected = std::uint64_t(png.getWidth()) * std::uint64_t(png.getHeight()) * 4;
        if (png.getWidth() <= 0 || png.getHeight() <= 0)
            fail("loaded image without a positive size");
        if (png.getBitCount() != 32)
            fail("loaded image with a bit count other than 32");
        if (png.getDataSize() != expected || stored != expected)
            fail("data size, pixel storage and width x height x 4 disagree");
        if (png.getMessage() != "No error.")
            fail("loaded image with an error message");
    } else {
        if (png.getWidth() != 0 || png.getHeight() != 0 || png.getBitCount() != 0 || png.getDataSize() != 0 ||
            stored != 0)
            fail("failed read left something in the record");
        if (png.getMessage().empty() || png.getMessage() == "No error.")
            fail("failed read without a message");
    }
    countOutcome(ok, png.getMessage(), data, size);
    return 0;
}
