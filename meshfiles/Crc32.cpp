#include "Crc32.h"

#include <array>

namespace meshfiles {

namespace {

// One byte at a time through a 256-entry table: fast enough for the
// archives a page downloads, and small.
constexpr std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> entries{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        entries[n] = c;
    }
    return entries;
}();

}  // namespace

std::uint32_t crc32Update(std::uint32_t crc, std::string_view bytes)
{
    crc = ~crc;
    for (const char byte : bytes)
        crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

}  // namespace meshfiles
