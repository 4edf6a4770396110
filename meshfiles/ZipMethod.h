// How a ZIP entry holds its bytes. Stored entries (method 0) are read by every
// 3MF reader; a build without zlib (the browser's) can write no other kind.
#pragma once

namespace meshfiles {

enum class ZipMethod { Stored, Deflated };

#ifdef KNOT_NO_ZLIB
inline constexpr ZipMethod defaultZipMethod = ZipMethod::Stored;
#else
inline constexpr ZipMethod defaultZipMethod = ZipMethod::Deflated;
#endif

}  // namespace meshfiles
