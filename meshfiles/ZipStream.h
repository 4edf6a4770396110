// A ZIP archive written front to back, for a sink that cannot seek (a pipe,
// standard output, the temporary file of a replacement alike): every entry is
// deflated (or stored: when asked, and always where no zlib is linked) as its bytes arrive and
// followed by a data descriptor with its CRC and sizes, which the central
// directory at the end repeats. No ZIP64: an archive and its entries stay
// below 4 GiB (the caller checks).
#pragma once

#include "OutputBuffer.h"
#include "ZipMethod.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#ifndef KNOT_NO_ZLIB
#include <zlib.h>
#endif

namespace meshfiles {

class ZipStream {
public:
    explicit ZipStream(OutputBuffer& out, ZipMethod method = defaultZipMethod);
    ~ZipStream();
    ZipStream(const ZipStream&) = delete;
    ZipStream& operator=(const ZipStream&) = delete;

    // Each returns false once the sink or the compressor failed.
    bool beginEntry(std::string name);
    bool write(std::string_view bytes);
    bool endEntry();
    // The central directory and its end record.
    bool finish();

private:
    struct Entry {
        std::string name;
        std::uint32_t crc = 0;
        std::uint64_t compressedSize = 0, size = 0, offset = 0;
    };
#ifndef KNOT_NO_ZLIB
    bool deflateInto(int flush);
    bool finishDeflate();
#endif
    bool storeInto(std::string_view bytes);
    void append(std::string_view bytes);
    void u16(std::uint16_t value);
    void u32(std::uint32_t value);

    OutputBuffer& out;
    ZipMethod method;
#ifndef KNOT_NO_ZLIB
    z_stream zip{};
    bool zipReady = false;
#endif
    bool good = true;
    std::uint64_t written = 0;
    std::vector<Entry> entries;
};

}  // namespace meshfiles
