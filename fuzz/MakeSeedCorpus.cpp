// png_seed_corpus DIR: writes the fuzzer's seed corpus, a handful of small
// PNGs of different colour types and a few broken ones, into DIR.
// Run once when the corpus needs remaking; the files are kept in the tree.
#include <lodepng.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

std::string directory;
// Set by put and encode and never cleared: one failure does not stop the remaining files, but main
// then returns 1.
bool failed = false;

void put(const char* name, const Bytes& bytes)
{
    const std::string path = directory + "/" + name;
    if (lodepng::save_file(bytes, path) != 0) {
        std::fprintf(stderr, "png_seed_corpus: cannot write %s\n", path.c_str());
        failed = true;
    }
}

// An image in the given file format; raw samples are a simple ramp.
Bytes encode(LodePNGColorType type, unsigned depth, unsigned w, unsigned h, bool interlaced, bool withTrns = false)
{
    lodepng::State state;
    // With auto_convert on, the encoder may choose a smaller colour type than the one asked for,
    // and the seed would no longer cover the format it is named after.
    state.encoder.auto_convert = 0;
    // Raw and file modes are made identical, palette included, so the samples are stored without
    // conversion. The palette has at most 16 entries (depth 2 gives 4); with withTrns their alpha
    // runs in steps of 17, up to 15 * 17 = 255 at depth 4.
    for (LodePNGColorMode* mode : {&state.info_raw, &state.info_png.color}) {
        mode->colortype = type;
        mode->bitdepth = depth;
        if (type == LCT_PALETTE)
            for (unsigned i = 0; i < (1u << depth) && i < 16; ++i)
                lodepng_palette_add(mode, static_cast<unsigned char>(i * 16), static_cast<unsigned char>(255 - i * 16),
                                    static_cast<unsigned char>(i * 40), withTrns ? static_cast<unsigned char>(i * 17) : 255);
    }
    state.info_png.interlace_method = interlaced ? 1 : 0;
    const std::size_t bits = lodepng_get_bpp(&state.info_raw);
    // Rounded up to whole bytes: 5x3 at 4 bits is 60 bits, so 8 bytes.
    Bytes raw((w * h * bits + 7) / 8);
    for (std::size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<unsigned char>(i * 29 + 3);
    // An 8-bit index could reach 255 while the palette stops at 16 entries, so indices are cut to
    // 0..15. At depths 2 and 4 every possible index has an entry.
    if (type == LCT_PALETTE && depth == 8)
        for (unsigned char& b : raw)
            b &= 0x0f;
    Bytes png;
    const unsigned error = lodepng::encode(png, raw, w, h, state);
    if (error != 0) {
        std::fprintf(stderr, "png_seed_corpus: encoder: %s\n", lodepng_error_text(error));
        failed = true;
    }
    return png;
}

unsigned char* chunk(Bytes& png, const char* type)
{
    // The search starts after the 8-byte PNG signature. The result points into png's own storage,
    // so edits through it change the vector, and resizing the vector invalidates it.
    return lodepng_chunk_find(png.data() + 8, png.data() + png.size(), type);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: png_seed_corpus DIR\n");
        return 1;
    }
    directory = argv[1];

    put("grey1_8x8.png", encode(LCT_GREY, 1, 8, 8, false));
    put("grey4_5x3.png", encode(LCT_GREY, 4, 5, 3, false));
    put("grey16_4x4.png", encode(LCT_GREY, 16, 4, 4, false));
    put("rgb8_6x5.png", encode(LCT_RGB, 8, 6, 5, false));
    put("palette4_trns_7x3.png", encode(LCT_PALETTE, 4, 7, 3, false, true));
    put("palette8_9x2.png", encode(LCT_PALETTE, 8, 9, 2, false));
    put("grey_alpha8_3x3.png", encode(LCT_GREY_ALPHA, 8, 3, 3, false));
    put("rgba16_4x2.png", encode(LCT_RGBA, 16, 4, 2, false));
    put("rgb8_adam7_9x9.png", encode(LCT_RGB, 8, 9, 9, true));
    put("palette2_adam7_10x10.png", encode(LCT_PALETTE, 2, 10, 10, true, true));
    put("rgba8_1x1.png", encode(LCT_RGBA, 8, 1, 1, false));

    Bytes base = encode(LCT_RGB, 8, 4, 4, false);

    Bytes badCrc = base;
    // Byte 3 is the low byte of the width, so 4 becomes 5; the CRC is left as it was and no longer
    // matches.
    lodepng_chunk_data(chunk(badCrc, "IHDR"))[3] ^= 0x01;
    put("broken_ihdr_crc.png", badCrc);

    Bytes badAdler = base;
    unsigned char* idat = chunk(badAdler, "IDAT");
    // The zlib stream ends with its Adler-32, so this flips a bit of the checksum alone. The chunk
    // CRC is then recomputed, so that a decoder gets past it to the Adler-32 check.
    lodepng_chunk_data(idat)[lodepng_chunk_length(idat) - 1] ^= 0x01;
    lodepng_chunk_generate_crc(idat);
    put("broken_adler32.png", badAdler);

    Bytes truncated(base.begin(), base.begin() + static_cast<long>(base.size() / 2));
    put("broken_truncated.png", truncated);

    Bytes badSignature = base;
    badSignature[1] = 'J';
    put("broken_signature.png", badSignature);

    // a header that claims a larger image than the pixel data holds
    Bytes tooSmallData = base;
    unsigned char* ihdr = chunk(tooSmallData, "IHDR");
    // Byte 7 is the low byte of the height: the header now says 9 rows over data for 4, under a
    // valid CRC.
    lodepng_chunk_data(ihdr)[7] = 9;
    lodepng_chunk_generate_crc(ihdr);
    put("broken_size_mismatch.png", tooSmallData);

    // a header that claims 65535 x 65535 pixels, refused before decoding
    Bytes gigapixels = base;
    unsigned char* claim = lodepng_chunk_data(chunk(gigapixels, "IHDR"));
    // Width is bytes 0 to 3 and height 4 to 7, high byte first, so setting the low two of each
    // gives 0x0000ffff.
    for (int i : {2, 3, 6, 7})
        claim[i] = 0xff;
    lodepng_chunk_generate_crc(chunk(gigapixels, "IHDR"));
    put("broken_claims_gigapixels.png", gigapixels);

    return failed ? 1 : 0;
}
