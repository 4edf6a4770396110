// Png: decoding every colour type to RGBA, the empty record after any failed
// read, save's check order and its all-or-nothing file replacement, the report.
#include "CountingBuffer.h"
#include "Files.h"
#include "Png.h"
#include "TextureFile.h"

#include <lodepng.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

// Copies the pixels out, so a test can hold them and compare them with the record after later
// calls on it.
Bytes pixelBytes(const Png& png) { return Bytes(png.getPixelBuffer().begin(), png.getPixelBuffer().end()); }
using Rgba = std::array<unsigned, 4>;

// These texts are compared whole with getMessage(), so a change of wording in Png, even of a full
// stop, fails the tests that use them.
const char* const noError = "No error.";
const char* const openFailed = "Failed to open the PNG file to read.";
std::string writeFailed(const std::string& reason) { return "Failed to write the PNG file (" + reason + ")."; }
// The limit is 16384 * 16384 and is inclusive: among the failure rows, a header claiming 16384 x
// 16385 (268451840 pixels) must get this message, while one claiming 16384 x 16384 passes on to
// the decoder.
const char* const tooManyPixels = "The PNG image has more than 268435456 pixels.";
// The limit is 2 GiB plus 64 MiB. It is expected only for a file that starts as a PNG: the 3 GiB
// file of zeros below is over it too and must still be reported as not a PNG.
const char* const fileTooLarge = "The PNG file is larger than 2214592512 bytes.";

// A file that cannot be opened gives an empty vector rather than a failure, so a comparison with
// expected bytes is what reveals it. The stream buffer iterator takes every byte and skips no
// whitespace.
Bytes readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Returns void because ASSERT_TRUE needs it. A failed write ends only this helper: the test is
// marked as failed, but its caller carries on.
void writeBytes(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// Every test gets its own directory, removed afterwards.
class PngFiles : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return temp.at(name); }

    TempDir temp{"png-test"};
    // Must stay declared after temp: members are initialised in order of declaration, and this one
    // reads temp.
    const fs::path dir = temp.path();
};

// The peak resident size of the whole process, in kilobytes on Linux. It never falls, so the
// difference between two calls shows only growth beyond the highest peak reached before.
long peakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Checks everything but the message, which differs between a cleared record and a failed read.
// EXPECT rather than ASSERT reports all the fields that are wrong at once.
void expectEmpty(const Png& png)
{
    EXPECT_EQ(png.getWidth(), 0);
    EXPECT_EQ(png.getHeight(), 0);
    EXPECT_EQ(png.getBitCount(), 0);
    EXPECT_EQ(png.getDataSize(), 0u);
    EXPECT_TRUE(png.getPixelBuffer().empty());
}

// An opaque RGBA image with a different value in every byte position.
Bytes patternRgba(int width, int height, bool opaque = true)
{
    // The cast comes before the multiplications, so the size is computed in std::size_t and not in
    // int.
    Bytes data(static_cast<std::size_t>(width) * height * 4);
    // i * 37 alone would repeat every 256 bytes, which is 64 pixels; adding i / 7 shifts each
    // repeat. Byte 7, for instance, is 259 + 1 = 260, stored as 4. Swapped channels or shifted
    // rows therefore show up in a comparison.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>((i * 37 + i / 7) & 0xff);
    // Alpha is every fourth byte, starting at 3. With opaque false the pattern stays in the alpha
    // channel too, so many degrees of transparency occur.
    if (opaque)
        for (std::size_t i = 3; i < data.size(); i += 4)
            data[i] = 255;
    return data;
}

// Pixels that do not compress, so their stream is about as long as they are.
Bytes noiseRgba(int width, int height)
{
    Bytes data(static_cast<std::size_t>(width) * height * 4);
    // A fixed seed gives the same bytes on every run, so the length of the encoded stream does not
    // vary between runs.
    std::uint32_t state = 12345;
    for (unsigned char& byte : data) {
        state = state * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator, taken modulo 2^32, repeat
        // after very few steps and would compress well. The unsigned overflow in the step above is
        // well defined.
        byte = static_cast<unsigned char>(state >> 24);
    }
    return data;
}

// Encodes with LodePNG's defaults, under which the encoder may pick a smaller colour type than
// RGBA when no pixel is lost by it. Fixtures that need a given colour type use encodeFixture
// instead.
Bytes encodeRgba(int width, int height, const Bytes& rgba)
{
    Bytes png;
    // EXPECT, since ASSERT cannot be used in a function that returns a value; after an encoder
    // error the caller still gets whatever is in png.
    EXPECT_EQ(lodepng::encode(png, rgba, static_cast<unsigned>(width), static_cast<unsigned>(height)), 0u);
    return png;
}

// ---------------------------------------------------------------------------
// Decoding: fixtures in every colour type, written here through LodePNG's own
// encoder with automatic conversion off, so the file really has that type.

constexpr int fixtureWidth = 13;  // odd, so sub-byte rows end mid-byte
constexpr int fixtureHeight = 9;  // more than 8, so every Adam7 pass has pixels

struct PaletteEntry {
    unsigned char r, g, b, a;
};

// One row describes a fixture twice over: sample gives what is written to the file, expected gives
// what must come back. Both are plain function pointers, so the lambdas in the table cannot
// capture and reach the palettes as namespace constants.
struct ColourCase {
    const char* name;
    LodePNGColorType type;
    unsigned depth;
    bool interlaced;
    std::vector<PaletteEntry> palette;  // a non-opaque entry makes the encoder write tRNS
    int greyKey;                        // -1: no colour key
    // channel samples at (x, y) in the file's own depth
    std::array<unsigned, 4> (*sample)(int x, int y);
    // the RGBA bytes the decoder must give for (x, y)
    Rgba (*expected)(int x, int y);
};

// The number of samples packRaw writes for one pixel. The unused entries of the four that sample
// returns are ignored.
unsigned channelsOf(LodePNGColorType type)
{
    switch (type) {
    case LCT_GREY: return 1;
    case LCT_GREY_ALPHA: return 2;
    case LCT_RGB: return 3;
    case LCT_RGBA: return 4;
    default: return 1;  // palette index
    }
}

// LodePNG's raw layout: samples packed most significant bit first, 16-bit
// samples big-endian, and no padding at the end of sub-byte rows.
Bytes packRaw(const ColourCase& c)
{
    const unsigned channels = channelsOf(c.type);
    // Rounds the number of bits up to whole bytes: Grey1 has 13 * 9 = 117 bits, and (117 + 7) / 8
    // gives 15 bytes. The bytes start at zero, so the loop only has to set the one bits.
    Bytes raw((static_cast<std::size_t>(fixtureWidth) * fixtureHeight * channels * c.depth + 7) / 8);
    // Runs on through the whole image and is not rounded up at the end of a row. In Grey1 the
    // second row starts at bit 13, which is mask 0x04 of raw[1]. Taking the high bits first also
    // yields the big-endian order of 16-bit samples.
    std::size_t bit = 0;
    for (int y = 0; y < fixtureHeight; ++y)
        for (int x = 0; x < fixtureWidth; ++x) {
            const auto s = c.sample(x, y);
            for (unsigned ch = 0; ch < channels; ++ch)
                for (int b = static_cast<int>(c.depth) - 1; b >= 0; --b, ++bit)
                    if ((s[ch] >> b) & 1u)
                        raw[bit / 8] |= static_cast<unsigned char>(0x80u >> (bit % 8));
        }
    return raw;
}

Bytes encodeFixture(const ColourCase& c)
{
    lodepng::State state;
    // Left on, the encoder could choose another colour type or depth for the file, and the row
    // would no longer test the type it names.
    state.encoder.auto_convert = 0;
    // The raw pixels and the file get the same mode, palette and key included, so the encoder has
    // nothing to convert and the packed samples go into the file as they are.
    for (LodePNGColorMode* mode : {&state.info_raw, &state.info_png.color}) {
        mode->colortype = c.type;
        mode->bitdepth = c.depth;
        for (const PaletteEntry& e : c.palette)
            EXPECT_EQ(lodepng_palette_add(mode, e.r, e.g, e.b, e.a), 0u);
        // Zero is a valid key, so the test is for a value not below zero. A grey image has a
        // single key value, which is put in all three fields.
        if (c.greyKey >= 0) {
            mode->key_defined = 1;
            mode->key_r = mode->key_g = mode->key_b = static_cast<unsigned>(c.greyKey);
        }
    }
    state.info_png.interlace_method = c.interlaced ? 1 : 0;
    Bytes png;
    const unsigned error = lodepng::encode(png, packRaw(c), fixtureWidth, fixtureHeight, state);
    EXPECT_EQ(error, 0u) << lodepng_error_text(error);
    return png;
}

// Five entries, matched by the % 5 in the row that uses it. Both palettes must stay above
// colourCases, which copies them while it is initialised: within a file, such objects are
// constructed in the order they are written.
const std::vector<PaletteEntry> opaquePalette = {
    {255, 0, 0, 255}, {0, 200, 0, 255}, {10, 20, 250, 255}, {255, 255, 0, 255}, {17, 34, 51, 255}};
// Four entries, so a 2-bit index can reach each of them and nothing beyond. The first is fully
// transparent yet red, and the expected pixels keep that red: the decoder must not blank the
// colour of a transparent pixel.
const std::vector<PaletteEntry> translucentPalette = {
    {255, 0, 0, 0}, {0, 200, 0, 64}, {10, 20, 250, 255}, {90, 80, 70, 200}};

Rgba grey(unsigned v) { return {v, v, v, 255}; }
Rgba fromPalette(const std::vector<PaletteEntry>& p, unsigned i) { return {p[i].r, p[i].g, p[i].b, p[i].a}; }

// Each channel has its own slope, so swapped channels or swapped axes give wrong values. The last
// pixel (12, 8) is 228, 232, 240; the mask changes nothing within the fixture's size.
unsigned rgb8(int x, int y, int ch)
{
    const unsigned v[3] = {static_cast<unsigned>(19 * x), static_cast<unsigned>(29 * y), static_cast<unsigned>(7 * (x + y) + 100)};
    return v[ch] & 0xffu;
}
// A 16-bit sample whose two bytes usually differ. The expected result is its high byte: (1, 0) in
// channel 0 is 4099 + 77 = 4176, or 0x1050, and must decode to 0x10 = 16. A decoder that took the
// low byte would give 80.
unsigned wide(int x, int y, int ch) { return static_cast<unsigned>(x * 4099 + y * 3331 + ch * 12345 + 77) & 0xffffu; }

// Grey samples below 8 bits are stretched to the full range, by 255, 85 or 17 for 1, 2 or 4 bits:
// a 2-bit 2 becomes 170, a 4-bit 9 becomes 153, and the highest sample always becomes 255.
const ColourCase colourCases[] = {
    {"Grey1", LCT_GREY, 1, false, {}, -1,
     [](int x, int y) { return std::array<unsigned, 4>{static_cast<unsigned>((x + y) % 2)}; },
     [](int x, int y) { return grey((x + y) % 2 * 255u); }},
    {"Grey2", LCT_GREY, 2, false, {}, -1,
     [](int x, int y) { return std::array<unsigned, 4>{static_cast<unsigned>((x + 2 * y) % 4)}; },
     [](int x, int y) { return grey((x + 2 * y) % 4 * 85u); }},
    {"Grey4", LCT_GREY, 4, false, {}, -1,
     [](int x, int y) { return std::array<unsigned, 4>{static_cast<unsigned>((3 * x + y) % 16)}; },
     [](int x, int y) { return grey((3 * x + y) % 16 * 17u); }},
    {"Grey8", LCT_GREY, 8, false, {}, -1,
     [](int x, int y) { return std::array<unsigned, 4>{static_cast<unsigned>(19 * x + 7 * y) & 0xffu}; },
     [](int x, int y) { return grey(static_cast<unsigned>(19 * x + 7 * y) & 0xffu); }},
    {"Grey16", LCT_GREY, 16, false, {}, -1,
     [](int x, int y) { return std::array<unsigned, 4>{wide(x, y, 0)}; },
     [](int x, int y) { return grey(wide(x, y, 0) >> 8); }},
    {"Grey8ColourKey", LCT_GREY, 8, false, {}, 0,
     [](int x, int y) { return std::array<unsigned, 4>{static_cast<unsigned>((x * y) % 3 * 100)}; },
     [](int x, int y) {
         // The values are 0, 100 and 200. The key of this row is 0, so a pixel whose x * y divides
         // by 3 comes out as transparent black, while (1, 2) stays an opaque 200.
         const unsigned v = static_cast<unsigned>((x * y) % 3 * 100);
         return Rgba{v, v, v, v == 0 ? 0u : 255u};
     }},
    {"Rgb8", LCT_RGB, 8, false, {}, -1,
     [](int x, int y) { return std::array<unsigned, 4>{rgb8(x, y, 0), rgb8(x, y, 1), rgb8(x, y, 2)}; },
     [](int x, int y) { return Rgba{rgb8(x, y, 0), rgb8(x, y, 1), rgb8(x, y, 2), 255}; }},
    {"Rgb16", LCT_RGB, 16, false, {}, -1,
     [](int x, int y) { return std::array<unsigned, 4>{wide(x, y, 0), wide(x, y, 1), wide(x, y, 2)}; },
     [](int x, int y) { return Rgba{wide(x, y, 0) >> 8, wide(x, y, 1) >> 8, wide(x, y, 2) >> 8, 255}; }},
    {"Palette8Opaque", LCT_PALETTE, 8, false, opaquePalette, -1,
     [](int x, int y) { return std::array<unsigned, 4>{static_cast<unsigned>((x + y) % 5)}; },
     [](int x, int y) { return fromPalette(opaquePalette, static_cast<unsigned>((x + y) % 5)); }},
    {"Palette2Transparent", LCT_PALETTE, 2, false, translucentPalette, -1,
     [](int x, int y) { return std::array<unsigned, 4>{static_cast<unsigned>((x + 3 * y) % 4)}; },
     [](int x, int y) { return fromPalette(translucentPalette, static_cast<unsigned>((x + 3 * y) % 4)); }},
    {"GreyAlpha8", LCT_GREY_ALPHA, 8, false, {}, -1,
     [](int x, int y) {
         // Grey follows x alone and alpha follows both axes, so the two cannot be mistaken for
         // each other. At (12, 8) grey is 156, and alpha is 308 cut to 8 bits, which is 52.
         return std::array<unsigned, 4>{static_cast<unsigned>(13 * x) & 0xffu, static_cast<unsigned>(31 * y + 5 * x) & 0xffu};
     },
     [](int x, int y) {
         const unsigned v = static_cast<unsigned>(13 * x) & 0xffu;
         return Rgba{v, v, v, static_cast<unsigned>(31 * y + 5 * x) & 0xffu};
     }},
    {"Rgba16", LCT_RGBA, 16, false, {}, -1,
     [](int x, int y) { return std::array<unsigned, 4>{wide(x, y, 0), wide(x, y, 1), wide(x, y, 2), wide(x, y, 3)}; },
     [](int x, int y) { return Rgba{wide(x, y, 0) >> 8, wide(x, y, 1) >> 8, wide(x, y, 2) >> 8, wide(x, y, 3) >> 8}; }},
    {"Rgb8Interlaced", LCT_RGB, 8, true, {}, -1,
     [](int x, int y) { return std::array<unsigned, 4>{rgb8(x, y, 0), rgb8(x, y, 1), rgb8(x, y, 2)}; },
     [](int x, int y) { return Rgba{rgb8(x, y, 0), rgb8(x, y, 1), rgb8(x, y, 2), 255}; }},
    {"Palette4TransparentInterlaced", LCT_PALETTE, 4, true, translucentPalette, -1,
     [](int x, int y) { return std::array<unsigned, 4>{static_cast<unsigned>((2 * x + y) % 4)}; },
     [](int x, int y) { return fromPalette(translucentPalette, static_cast<unsigned>((2 * x + y) % 4)); }},
};

// GoogleTest finds PrintTo through the type of its argument and uses it to show a parameter;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one that PngFiles already has.
class PngColourTypes : public PngFiles, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(PngColourTypes, DecodeToTopDownRgba8)
{
    const ColourCase& c = GetParam();
    const Bytes file = encodeFixture(c);
    ASSERT_FALSE(file.empty());
    {
        // the fixture must really carry the type it is named after
        lodepng::State state;
        unsigned w = 0, h = 0;
        // Reads just the header of the file, without decoding any pixels, and fills info_png from
        // it.
        ASSERT_EQ(lodepng_inspect(&w, &h, &state, file.data(), file.size()), 0u);
        ASSERT_EQ(state.info_png.color.colortype, c.type);
        ASSERT_EQ(state.info_png.color.bitdepth, c.depth);
        ASSERT_EQ(state.info_png.interlace_method, c.interlaced ? 1u : 0u);
    }
    writeBytes(path("fixture.png"), file);

    Png png;
    ASSERT_TRUE(png.read(path("fixture.png").c_str())) << png.getMessage();
    EXPECT_EQ(png.getMessage(), noError);
    EXPECT_EQ(png.getWidth(), fixtureWidth);
    EXPECT_EQ(png.getHeight(), fixtureHeight);
    // The record describes the decoded RGBA pixels, not the file: 32 bits even for the 1-bit and
    // the 16-bit fixtures.
    EXPECT_EQ(png.getBitCount(), 32);
    EXPECT_EQ(png.getDataSize(), std::uint64_t{fixtureWidth} * fixtureHeight * 4);
    ASSERT_EQ(png.getPixelBuffer().size(), png.getDataSize());
    ASSERT_EQ(png.getPixels(), png.getPixelBuffer().data());

    int mismatches = 0;
    for (int y = 0; y < fixtureHeight; ++y)
        for (int x = 0; x < fixtureWidth; ++x) {
            // Rows are expected from the top down with no padding between them: pixel (2, 1)
            // starts at byte (13 + 2) * 4 = 60.
            const unsigned char* p = png.getPixels() + (static_cast<std::size_t>(y) * fixtureWidth + x) * 4;
            const Rgba got{p[0], p[1], p[2], p[3]};
            const Rgba want = c.expected(x, y);
            // The count goes up only for a wrong pixel, because && stops at the first false
            // operand. Beyond five the pixels are still counted but no longer printed, which keeps
            // a wholly wrong image from flooding the log.
            if (got != want && ++mismatches <= 5) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): got " << got[0] << ' ' << got[1] << ' ' << got[2]
                              << ' ' << got[3] << ", want " << want[0] << ' ' << want[1] << ' ' << want[2] << ' '
                              << want[3];
            }
        }
    EXPECT_EQ(mismatches, 0);
}

// The last argument turns each row's name into part of the test's name, so the names must be
// unique within the table and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(AllTypes, PngColourTypes, ::testing::ValuesIn(colourCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Failed reads: exact message, and the record is empty even if it held an
// image before.

Bytes validPng() { return encodeRgba(6, 4, patternRgba(6, 4)); }

// The search starts after the 8-byte signature, where the first chunk begins. The result points
// into png and is void once the vector is resized; it is null when there is no such chunk.
unsigned char* findChunk(Bytes& png, const char* type)
{
    return lodepng_chunk_find(png.data() + 8, png.data() + png.size(), type);
}

// A valid small PNG whose header claims width x height of the given colour type.
Bytes claimingSize(unsigned width, unsigned height, unsigned char colourType = 6)
{
    Bytes png = validPng();
    unsigned char* ihdr = lodepng_chunk_data(findChunk(png, "IHDR"));
    for (int i = 0; i < 4; ++i) {
        // The header chunk holds the width in its bytes 0 to 3 and the height in 4 to 7, highest
        // byte first: 16385 is stored as 00 00 40 01.
        ihdr[i] = static_cast<unsigned char>(width >> (24 - 8 * i));
        ihdr[4 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
    }
    ihdr[9] = colourType;
    // The checksum has to match the changed header, or the read would fail on the damaged chunk
    // and the claimed size would not be what is tested.
    lodepng_chunk_generate_crc(findChunk(png, "IHDR"));
    return png;
}

// `head` followed by a hole up to `size` bytes: nothing of it is stored on disk.
std::string sparseFile(const fs::path& path, const Bytes& head, std::uintmax_t size)
{
    writeBytes(path, head);
    // Growing the file leaves a hole that reads as zeros, so a 40 GiB file can be made in a moment
    // on a file system that supports sparse files.
    fs::resize_file(path, size);
    return path.string();
}

// Rows come in two kinds: with a message, the text is compared whole and decodeCode is not looked
// at; without one, the message must be a decode failure. A row that leaves reason null must leave
// message null as well, since the expected reason is then looked up by the code in the message.
struct ReadFailure {
    const char* name;
    // writes the file under dir and returns the name to read, or "" for a null name
    std::string (*prepare)(const fs::path& dir);
    const char* message;  // exact text; null for a decode failure
    unsigned decodeCode;  // 0: any decoder code
    const char* reason;   // getReason(), exact; null: the codec's own text for its code
    bool notPng = false;
};

const ReadFailure readFailures[] = {
    {"NullName", [](const fs::path&) { return std::string(); }, "File name is not defined (NULL pointer).", 0, ""},
    {"MissingFile", [](const fs::path& d) { return (d / "absent.png").string(); }, openFailed, 0, "No such file or directory"},
    {"ZeroBytes",
     [](const fs::path& d) {
         writeBytes(d / "empty.png", {});
         return (d / "empty.png").string();
     },
     openFailed, 0, "an empty file"},
    {"Directory", [](const fs::path& d) { return d.string(); }, openFailed, 0, "a directory, not a regular file"},
    {"NotAPng",
     [](const fs::path& d) {
         const std::string text = "This is a plain text file, long enough to hold a PNG header.\n";
         writeBytes(d / "text.png", Bytes(text.begin(), text.end()));
         return (d / "text.png").string();
     },
     nullptr, 28, "not a PNG file", true},
    {"DamagedChunkCrc",
     [](const fs::path& d) {
         Bytes png = validPng();
         // The lowest byte of the width goes from 6 to 7. The stored checksum still belongs to the
         // old header, so the decoder must stop there with code 57.
         lodepng_chunk_data(findChunk(png, "IHDR"))[3] ^= 0x01;  // width changes, CRC stays
         writeBytes(d / "crc.png", png);
         return (d / "crc.png").string();
     },
     nullptr, 57, nullptr},
    {"DamagedAdler32",
     [](const fs::path& d) {
         Bytes png = validPng();
         unsigned char* idat = findChunk(png, "IDAT");
         // The compressed stream ends with its Adler-32 checksum, so the last byte of the chunk
         // belongs to that and not to the pixels. The pixels still inflate correctly and only the
         // final comparison fails.
         lodepng_chunk_data(idat)[lodepng_chunk_length(idat) - 1] ^= 0x01;
         lodepng_chunk_generate_crc(idat);  // only the zlib checksum is wrong
         writeBytes(d / "adler.png", png);
         return (d / "adler.png").string();
     },
     nullptr, 58, nullptr},
    {"Truncated",
     [](const fs::path& d) {
         Bytes png = validPng();
         png.resize(png.size() / 2);
         writeBytes(d / "short.png", png);
         return (d / "short.png").string();
     },
     nullptr, 0, nullptr},
    {"HeaderClaimsMoreRows",
     [](const fs::path& d) {
         Bytes png = validPng();
         unsigned char* ihdr = findChunk(png, "IHDR");
         lodepng_chunk_data(ihdr)[7] = 9;  // 9 rows claimed, 4 stored
         lodepng_chunk_generate_crc(ihdr);
         writeBytes(d / "rows.png", png);
         return (d / "rows.png").string();
     },
     nullptr, 0, nullptr},
    // not regular files: reading one could wait for ever or never end
    {"Fifo",
     [](const fs::path& d) {
         EXPECT_EQ(mkfifo((d / "fifo.png").c_str(), 0600), 0);
         return (d / "fifo.png").string();
     },
     openFailed, 0, "a FIFO, not a regular file"},
    // hostile sizes: each is refused before its pixels or its body could take memory
    {"HeaderClaims65535Square", [](const fs::path& d) { return sparseFile(d / "claim.png", claimingSize(65535, 65535), 4 << 20); },
     tooManyPixels, 0, ""},
    {"HeaderClaimsOneRowTooMany",
     [](const fs::path& d) { return sparseFile(d / "claim.png", claimingSize(16384, 16385), 4096); }, tooManyPixels, 0, ""},
    {"SparsePngOf40Gigabytes",
     [](const fs::path& d) { return sparseFile(d / "huge.png", validPng(), std::uintmax_t{40} << 30); }, fileTooLarge, 0, ""},
    {"SparseNonPngOf3Gigabytes",
     [](const fs::path& d) { return sparseFile(d / "zeros.png", {}, std::uintmax_t{3} << 30); }, nullptr, 28, "not a PNG file", true},
    // at the limit the header passes, and the short body fails to decode
    {"HeaderClaimsTheLargestTexture",
     [](const fs::path& d) { return sparseFile(d / "claim.png", claimingSize(16384, 16384, 0), 4096); }, nullptr, 0, nullptr},
    {"SignatureOnly",
     [](const fs::path& d) {
         Bytes png = validPng();
         // The signature alone is enough to count as a PNG, so this row expects a decode failure
         // with isNotPng() false, unlike the text file.
         png.resize(8);
         writeBytes(d / "signature.png", png);
         return (d / "signature.png").string();
     },
     nullptr, 0, nullptr},
};

void PrintTo(const ReadFailure& c, std::ostream* out) { *out << c.name; }

class PngReadFailures : public PngFiles, public ::testing::WithParamInterface<ReadFailure> {};

TEST_P(PngReadFailures, ExactMessageAndEmptyRecord)
{
    const ReadFailure& f = GetParam();
    // The good file is written before prepare runs and read after it, so no row may write its own
    // file under this name.
    writeBytes(path("good.png"), validPng());
    const std::string name = f.prepare(dir);

    Png png;
    // The record must hold an image before the failing read; otherwise expectEmpty would also pass
    // for a read that never touched the old contents.
    ASSERT_TRUE(png.read(path("good.png").c_str())) << png.getMessage();
    ASSERT_EQ(png.getWidth(), 6);

    // Taken after the good read, so that the memory used by that read is not charged to the
    // failing one.
    const long peakBefore = peakResidentKb();
    EXPECT_FALSE(png.read(name.empty() ? nullptr : name.c_str()));
    // The bound is 64 MiB. Decoding what the largest accepted header claims would take 16384 *
    // 16384 * 4 bytes, which is 1 GiB, so an allocation that was made and filled from the claim
    // alone would exceed it.
    EXPECT_LT(peakResidentKb() - peakBefore, 64 * 1024) << "the failed read took memory for what the file claims";
    expectEmpty(png);
    if (f.message != nullptr) {
        EXPECT_EQ(png.getMessage(), f.message);
    } else {
        // The form is checked for every decode failure, also in rows that accept any code because
        // the exact one is up to the codec.
        EXPECT_TRUE(std::regex_match(png.getMessage(), std::regex(R"(Failed to decode PNG file \[code:[0-9]+\]\.)")))
            << png.getMessage();
        if (f.decodeCode != 0) {
            EXPECT_EQ(png.getMessage(), "Failed to decode PNG file [code:" + std::to_string(f.decodeCode) + "].");
        }
    }
    unsigned code = 0;
    // Takes the code back out of the message, so rows that accept any code can still compare the
    // reason with the codec's text for it. For other messages nothing is read and code stays 0;
    // those rows give their reason themselves.
    std::sscanf(png.getMessage().c_str(), "Failed to decode PNG file [code:%u]", &code);
    EXPECT_EQ(png.getReason(), f.reason != nullptr ? f.reason : lodepng_error_text(code));
    EXPECT_EQ(png.isNotPng(), f.notPng);
}

INSTANTIATE_TEST_SUITE_P(Cases, PngReadFailures, ::testing::ValuesIn(readFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// The bytes handed out are the file that was decoded; a failed read hands out none, and a
// later success forgets the earlier failure's reason.
TEST_F(PngFiles, ReadHandsOutTheBytesItDecoded)
{
    const Bytes file = validPng();
    writeBytes(path("good.png"), file);
    writeBytes(path("text.png"), Bytes(40, 'x'));
    Png png;
    // Starts out filled, so the checks after the failed read show that the old contents were
    // dropped.
    std::vector<unsigned char> bytes(100, 7);
    ASSERT_FALSE(png.read(path("text.png").c_str(), bytes));
    EXPECT_TRUE(bytes.empty());
    // An empty vector may still hold its storage; zero capacity shows that the read gave it back
    // as well.
    EXPECT_EQ(bytes.capacity(), 0u);
    EXPECT_TRUE(png.isNotPng());
    ASSERT_TRUE(png.read(path("good.png").c_str(), bytes)) << png.getMessage();
    EXPECT_EQ(bytes, file);
    EXPECT_EQ(png.getWidth(), 6);
    EXPECT_EQ(png.getReason(), "");
    EXPECT_FALSE(png.isNotPng());
}

// A texture for embedding is the image alone: what a file carries after its IEND chunk is
// left out of the bytes handed on, which stay a PNG that decodes to the same pixels.
TEST_F(PngFiles, ATextureFileEmbedsTheImageWithoutWhatFollowsIt)
{
    const Bytes image = validPng();
    // No tail at all, the shortest possible one, and one far longer than the image itself; all
    // three must yield exactly the same bytes.
    for (const std::size_t after : {std::size_t{0}, std::size_t{1}, std::size_t{100000}}) {
        Bytes file = image;
        file.insert(file.end(), after, 'z');
        writeBytes(path("tail.png"), file);
        Png png;
        const TextureFile read = readTextureFile(path("tail.png"), png, true);
        ASSERT_TRUE(read.read) << read.error;
        EXPECT_EQ(read.bytes, image) << after << " bytes after the image";
        Png again;
        // The embedded bytes are written out and read again by a fresh record, which proves that
        // they form a complete PNG on their own.
        writeBytes(path("alone.png"), read.bytes);
        EXPECT_TRUE(again.read(path("alone.png").c_str())) << again.getMessage();
        EXPECT_EQ(again.getWidth(), png.getWidth());
    }
}

TEST_F(PngFiles, SuccessfulReadAfterFailureReportsNoError)
{
    writeBytes(path("good.png"), validPng());
    Png png;
    ASSERT_FALSE(png.read(path("absent.png").c_str()));
    ASSERT_TRUE(png.read(path("good.png").c_str()));
    EXPECT_EQ(png.getMessage(), noError);
}

TEST_F(PngFiles, ClearEmptiesAndGivesStorageBack)
{
    writeBytes(path("good.png"), validPng());
    Png png;
    ASSERT_TRUE(png.read(path("good.png").c_str()));
    // Establishes that a loaded record has storage, so the null pointer found after clear() means
    // a real change.
    ASSERT_NE(png.getPixelBuffer().data(), nullptr);
    ASSERT_FALSE(png.read(nullptr));  // leaves a message behind for clear to reset
    ASSERT_TRUE(png.read(path("good.png").c_str()));

    png.clear();
    expectEmpty(png);
    // Tested apart from the size, because a buffer emptied in the ordinary way may keep its
    // storage and a pointer that is not null.
    EXPECT_EQ(png.getPixelBuffer().data(), nullptr);
    EXPECT_EQ(png.getMessage(), noError);

    // A failing read on a cleared record must not allocate anything either.
    ASSERT_FALSE(png.read(nullptr));
    EXPECT_EQ(png.getPixelBuffer().data(), nullptr);
}

// ---------------------------------------------------------------------------
// Saving.

struct SaveRejection {
    const char* name;
    bool nullName;
    int width, height, channels;
    bool nullData;
    const char* message;
};

// Serves for a null data pointer too, although it speaks of the file name. The rows fix the order
// of the checks: null name or data first, then a zero size, then the channel count, and a negative
// size last.
const char* const nameMessage = "File name is not specified (NULL pointer).";
const char* const sizeMessage = "Zero width or height.";
const char* const channelMessage = "Png::save() currently supports 32-bit RGBA data.";
const char* const negativeMessage = "Negative width or height.";

// each row breaks every later check as well, so only the first check may speak
const SaveRejection saveRejections[] = {
    {"NullNameBeforeAll", true, 0, 0, 3, true, nameMessage},
    {"NullNameZeroWidth", true, 0, 4, 4, false, nameMessage},
    {"NullDataBeforeSize", false, 0, 4, 3, true, nameMessage},
    {"NullDataValidImage", false, 4, 4, 4, true, nameMessage},
    {"ZeroWidthBeforeChannels", false, 0, 4, 3, false, sizeMessage},
    {"ZeroHeight", false, 4, 0, 4, false, sizeMessage},
    {"ThreeChannels", false, 4, 4, 3, false, channelMessage},
    {"OneChannel", false, 4, 4, 1, false, channelMessage},
    // would otherwise reach the encoder as a huge unsigned size and read past the pixels
    {"NegativeWidth", false, -4, 4, 4, false, negativeMessage},
    {"NegativeHeight", false, 4, -1, 4, false, negativeMessage},
    {"NegativeWithThreeChannels", false, -4, 4, 3, false, channelMessage},
};

void PrintTo(const SaveRejection& c, std::ostream* out) { *out << c.name; }

class PngSaveRejections : public PngFiles, public ::testing::WithParamInterface<SaveRejection> {};

TEST_P(PngSaveRejections, FirstFailingCheckDecidesAndNoFileIsCreated)
{
    const SaveRejection& r = GetParam();
    // Always a real 4 x 4 image, whatever size the row claims; the claimed size and channel count
    // reach save() only as arguments.
    const Bytes pixels = patternRgba(4, 4);
    const std::string target = path("out.png");

    Png png;
    EXPECT_FALSE(png.save(r.nullName ? nullptr : target.c_str(), r.width, r.height, r.channels,
                          r.nullData ? nullptr : pixels.data()));
    EXPECT_EQ(png.getMessage(), r.message);
    // The directory starts out empty, so this covers a temporary file as well as the target.
    EXPECT_TRUE(fs::is_empty(dir)) << "a rejected save left a file behind";
}

INSTANTIATE_TEST_SUITE_P(Cases, PngSaveRejections, ::testing::ValuesIn(saveRejections),
                         [](const auto& info) { return std::string(info.param.name); });

struct RoundTrip {
    const char* name;
    int width, height;
    Bytes (*pixels)(int width, int height);
};

const RoundTrip roundTrips[] = {
    {"OpaqueVaried", 37, 11, [](int w, int h) { return patternRgba(w, h); }},
    {"TranslucentVaried", 16, 16, [](int w, int h) { return patternRgba(w, h, false); }},
    {"OnePixel", 1, 1, [](int, int) { return Bytes{12, 34, 56, 255}; }},
    {"OpaqueGrey", 20, 3, [](int w, int h) {
         Bytes d(static_cast<std::size_t>(w) * h * 4, 255);
         // i / 4 is the number of the pixel: pixel 5 gets grey 65, while pixel 20 gets 260, which
         // wraps to 4. Alpha keeps the 255 the vector was filled with.
         for (std::size_t i = 0; i < d.size(); i += 4)
             d[i] = d[i + 1] = d[i + 2] = static_cast<unsigned char>(i / 4 * 13);
         return d;
     }},
    {"FewColours", 31, 7, [](int w, int h) {
         // One opaque, one half transparent and one fully transparent colour. So few colours fit a
         // palette, and if the encoder stores them that way, the alpha values must still survive
         // the trip.
         const unsigned char colours[3][4] = {{255, 0, 0, 255}, {0, 0, 255, 128}, {0, 0, 0, 0}};
         Bytes d;
         for (int i = 0; i < w * h; ++i)
             d.insert(d.end(), colours[i % 3], colours[i % 3] + 4);
         return d;
     }},
};

void PrintTo(const RoundTrip& c, std::ostream* out) { *out << c.name; }

class PngRoundTrips : public PngFiles, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(PngRoundTrips, SaveThenReadGivesTheSameBytes)
{
    const RoundTrip& t = GetParam();
    const Bytes pixels = t.pixels(t.width, t.height);
    const std::string target = path("round.png");

    Png writer;
    ASSERT_TRUE(writer.save(target.c_str(), t.width, t.height, 4, pixels.data())) << writer.getMessage();
    EXPECT_EQ(writer.getMessage(), noError);

    // A second record, so the pixels compared can only have come from the file and not from
    // something the writer kept.
    Png reader;
    ASSERT_TRUE(reader.read(target.c_str())) << reader.getMessage();
    EXPECT_EQ(reader.getWidth(), t.width);
    EXPECT_EQ(reader.getHeight(), t.height);
    EXPECT_EQ(pixelBytes(reader), pixels);
}

INSTANTIATE_TEST_SUITE_P(Images, PngRoundTrips, ::testing::ValuesIn(roundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PngFiles, SaveLeavesTheRecordsImageAlone)
{
    writeBytes(path("loaded.png"), validPng());
    Png png;
    ASSERT_TRUE(png.read(path("loaded.png").c_str()));
    // A copy, as the record's own buffer is the very thing the two saves below must not change.
    const Bytes before = pixelBytes(png);

    // Differs from the loaded 6 x 4 image in size and in alpha, so any part of it that leaked into
    // the record would show.
    const Bytes other = patternRgba(3, 5, false);
    ASSERT_TRUE(png.save(path("other.png").c_str(), 3, 5, 4, other.data()));
    EXPECT_EQ(png.getMessage(), noError);
    // A rejected save replaces the message of the successful one before it, but must leave the
    // loaded image alone just the same.
    EXPECT_FALSE(png.save(path("other.png").c_str(), 3, 5, 3, other.data()));
    EXPECT_EQ(png.getMessage(), channelMessage);

    EXPECT_EQ(png.getWidth(), 6);
    EXPECT_EQ(png.getHeight(), 4);
    EXPECT_EQ(png.getBitCount(), 32);
    EXPECT_EQ(png.getDataSize(), before.size());
    EXPECT_EQ(pixelBytes(png), before);
}

TEST_F(PngFiles, SaveReplacesAnExistingFileWhole)
{
    const std::string target = path("image.png");
    writeBytes(target, Bytes(50000, 'x'));  // longer than the new stream: no stale tail may survive
    const Bytes pixels = patternRgba(8, 8);
    Png png;
    ASSERT_TRUE(png.save(target.c_str(), 8, 8, 4, pixels.data())) << png.getMessage();
    // exactly the codec's stream (its default LZ77 window is the 2048 that save asks for)
    EXPECT_EQ(readBytes(target), encodeRgba(8, 8, pixels));
    Png reader;
    ASSERT_TRUE(reader.read(target.c_str())) << reader.getMessage();
    EXPECT_EQ(pixelBytes(reader), pixels);
    // Nothing but the target may remain, so whatever temporary file a save uses has to be gone by
    // the time it returns.
    EXPECT_EQ(listDirectory(dir), std::vector<std::string>{"image.png"});
}

// Write failures, all of which also hit root: the result is false, no
// temporary file is left behind and what was on disk stays as it was.
TEST_F(PngFiles, SaveIntoMissingDirectoryFails)
{
    const Bytes pixels = patternRgba(4, 4);
    Png png;
    EXPECT_FALSE(png.save(path("no/such/dir/out.png").c_str(), 4, 4, 4, pixels.data()));
    EXPECT_EQ(png.getMessage(), writeFailed("No such file or directory"));
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(PngFiles, SaveBelowARegularFileFails)
{
    writeBytes(path("plain"), Bytes{1, 2, 3});
    const Bytes pixels = patternRgba(4, 4);
    Png png;
    EXPECT_FALSE(png.save(path("plain/out.png").c_str(), 4, 4, 4, pixels.data()));
    // The reason is the system's text for the error, so these expectations hold for an English or
    // C locale and for the wording of the C library.
    EXPECT_EQ(png.getMessage(), writeFailed("Not a directory"));
    EXPECT_EQ(readBytes(path("plain")), (Bytes{1, 2, 3}));
    EXPECT_EQ(listDirectory(dir), std::vector<std::string>{"plain"});
}

TEST_F(PngFiles, SaveOverADirectoryFailsAndLeavesItAlone)
{
    fs::create_directory(path("target.png"));
    // With a file inside, the test also shows that the directory's contents survive and not just
    // its name.
    writeBytes(path("target.png/inside"), Bytes{9});
    const Bytes pixels = patternRgba(4, 4);
    Png png;
    EXPECT_FALSE(png.save(path("target.png").c_str(), 4, 4, 4, pixels.data()));
    EXPECT_EQ(png.getMessage(), writeFailed("Is a directory"));
    EXPECT_TRUE(fs::is_directory(path("target.png")));
    EXPECT_EQ(listDirectory(path("target.png")), std::vector<std::string>{"inside"});
    EXPECT_EQ(listDirectory(dir), std::vector<std::string>{"target.png"});
}

// A file size limit makes write() stop short (EFBIG), as a full disk would.
TEST_F(PngFiles, ShortWriteLeavesTheOldFileByteForByte)
{
    const std::string target = path("keep.png");
    const Bytes original = validPng();
    writeBytes(target, original);
    const Bytes pixels = noiseRgba(64, 64);  // encodes to far more than the limit
    // Guards the test itself: were the stream to fit under the limit set below, the save would
    // succeed and prove nothing.
    ASSERT_GT(encodeRgba(64, 64, pixels).size(), 4096u);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of this signal ends the process. Ignored, it lets write() return an error
    // instead, so this has to come before the limit is lowered.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered. An ordinary process may raise that again up to the hard
    // limit, but could not restore a hard limit once it was reduced.
    limited.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

    Png png;
    // The result is kept and checked only after the limit is lifted. An ASSERT at this point would
    // leave the test early and pass the limit on to every later test in the process.
    const bool saved_ok = png.save(target.c_str(), 64, 64, 4, pixels.data());

    // Undone in reverse order: the limit goes first, so the signal is still ignored for as long as
    // the limit holds.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(png.getMessage(), writeFailed("File too large"));
    EXPECT_EQ(readBytes(target), original);
    EXPECT_EQ(listDirectory(dir), std::vector<std::string>{"keep.png"});
}

TEST_F(PngFiles, NewFileTakesTheUsualPermissions)
{
    const Bytes pixels = patternRgba(2, 2);
    Png png;
    // A new file is normally created with mode 0666 less the bits of the mask: 0666 without 027 is
    // 0640, read and write for the owner and read for the group. A temporary file kept at 0600
    // would fail this.
    const mode_t previous = umask(027);
    const bool ok = png.save(path("new.png").c_str(), 2, 2, 4, pixels.data());
    // The mask belongs to the whole process, so it is put back before any check can end the test.
    umask(previous);
    ASSERT_TRUE(ok) << png.getMessage();
    EXPECT_EQ(fs::status(path("new.png")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(PngFiles, ReplacedFileKeepsItsPermissions)
{
    const std::string target = path("private.png");
    writeBytes(target, validPng());
    // Mode 0600 is narrower than a new file gets under the common mask 022, so a replacement that
    // took default permissions would open a private file to others and fail here.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    const Bytes pixels = patternRgba(2, 2);
    Png png;
    ASSERT_TRUE(png.save(target.c_str(), 2, 2, 4, pixels.data())) << png.getMessage();
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(PngFiles, SaveThroughASymlinkWritesTheFileItNames)
{
    writeBytes(path("real.png"), validPng());
    // The target is relative and is resolved from the directory of the link, not from the one the
    // test runs in.
    fs::create_symlink("real.png", path("link.png"));
    const Bytes pixels = patternRgba(3, 3);
    Png png;
    ASSERT_TRUE(png.save(path("link.png").c_str(), 3, 3, 4, pixels.data())) << png.getMessage();
    // Renaming a finished file onto the link's own path would replace the link and leave real.png
    // as it was; this check and the pixels read below rule that out.
    EXPECT_TRUE(fs::is_symlink(path("link.png")));
    Png reader;
    ASSERT_TRUE(reader.read(path("real.png").c_str()));
    EXPECT_EQ(pixelBytes(reader), pixels);
    EXPECT_EQ(listDirectory(dir), (std::vector<std::string>{"link.png", "real.png"}));
}

// ---------------------------------------------------------------------------
// Report.

std::string reportOnStdout(const Png& png, int* syncs = nullptr)
{
    CountingBuffer buffer;
    // printReport() without an argument writes to std::cout, so its buffer is exchanged for the
    // duration of the call. It must be put back before this function returns, because the local
    // buffer is destroyed then.
    std::streambuf* previous = std::cout.rdbuf(&buffer);
    png.printReport();
    std::cout.rdbuf(previous);
    if (syncs != nullptr)
        *syncs = buffer.syncs;
    return buffer.str();
}

TEST(PngReport, NewRecordPrintsZerosAndFlushes)
{
    const Png png;
    EXPECT_EQ(png.getMessage(), noError);
    int syncs = 0;
    // A record that has never read anything prints the full report with zeros, closed by an empty
    // line.
    EXPECT_EQ(reportOnStdout(png, &syncs),
              "===== Png =====\n"
              "Width: 0 pixels\n"
              "Height: 0 pixels\n"
              "Bit Count: 0 bits\n"
              "Data Size: 0 bytes\n"
              "\n");
    // At least one flush must reach the buffer; how many there are is left open.
    EXPECT_GE(syncs, 1);
}

TEST_F(PngFiles, ReportOfALoadedTexture)
{
    const std::string target = path("grid.png");
    // The data size in the report is that of the decoded pixels, 4096 * 512 * 4 = 8388608 bytes,
    // and not the length of the file. It is printed without separators between the digits.
    const Bytes pixels = patternRgba(4096, 512);
    Png writer;
    ASSERT_TRUE(writer.save(target.c_str(), 4096, 512, 4, pixels.data())) << writer.getMessage();

    Png png;
    ASSERT_TRUE(png.read(target.c_str())) << png.getMessage();
    const std::string expected =
        "===== Png =====\n"
        "Width: 4096 pixels\n"
        "Height: 512 pixels\n"
        "Bit Count: 32 bits\n"
        "Data Size: 8388608 bytes\n"
        "\n";
    EXPECT_EQ(reportOnStdout(png), expected);
    std::ostringstream out;
    // The overload that takes a stream must give the same text as the one that writes to
    // std::cout.
    png.printReport(out);
    EXPECT_EQ(out.str(), expected);
}

}  // namespace
