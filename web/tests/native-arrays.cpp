// The native build's arrays of one shape, for the browser build's to be compared
// with: native-arrays KIND LEAVES P Q MAJOR MINOR TUBE SECTORS SIDES SMOOTH UP MODE [CURVE_FILE]
// writes, for each WebArray in order, its element count (4 bytes, little-endian) and
// its elements as the build holds them. The same C entry as the page's, built natively.
#include "KnotApi.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 13) {
        std::fprintf(stderr, "usage: native-arrays KIND LEAVES P Q MAJOR MINOR TUBE SECTORS SIDES SMOOTH UP MODE [CURVE_FILE]\n");
        return 2;
    }
    const auto whole = [&](int k) { return std::atoi(argv[k]); };
    const auto real = [&](int k) { return std::strtof(argv[k], nullptr); };
    std::string curve;
    if (argc > 13) {
        std::ifstream in(argv[13], std::ios::binary);
        curve.assign(std::istreambuf_iterator<char>(in), {});
    }
    WebShape* shape = knot_build(whole(1), whole(2), whole(3), whole(4), real(5), real(6), real(7), whole(8), whole(9),
                                 whole(10), whole(11), whole(12), curve.c_str(), "curve");
    if (!shape || knot_error(shape)[0] != '\0') {
        std::fprintf(stderr, "native-arrays: %s\n", shape ? knot_error(shape) : knot_build_error());
        return 1;
    }
    constexpr int kArrays = 10;
    for (int which = 0; which < kArrays; ++which) {
        const std::uint32_t length = knot_array_length(shape, which);
        const unsigned char count[4] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                                        static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24)};
        std::fwrite(count, 1, 4, stdout);
        if (length > 0)
            std::fwrite(knot_array(shape, which), 4, length, stdout);
    }
    knot_free(shape);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
