// The CRC-32 of ZIP entries (the reflected polynomial 0xEDB88320, as zlib's
// crc32), for builds that have no zlib: the browser's has none to link.
#pragma once

#include <cstdint>
#include <string_view>

namespace meshfiles {

// The running CRC after `bytes`, continuing from `crc` (0 to begin).
std::uint32_t crc32Update(std::uint32_t crc, std::string_view bytes);

}  // namespace meshfiles
