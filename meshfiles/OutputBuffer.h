// Formatted bytes on their way to a ByteSink: gathered into blocks of about a
// megabyte, so that a big mesh is written while it is formatted and never held
// whole. Floats in text carry 9 significant digits, enough for every float to
// read back bit for bit; binary numbers are little-endian whatever the host is.
#pragma once

#include "ByteSink.h"
#include "StandardLibraryFallbacks.h"

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace meshfiles {

// `value`'s little-endian bytes at `at`, whatever the host is; returns the byte after them.
inline char* putLittleEndian(char* at, std::uint32_t value, int bytes = 4)
{
    for (int k = 0; k < bytes; ++k)
        *at++ = static_cast<char>((value >> (8 * k)) & 0xff);
    return at;
}

class OutputBuffer {
public:
    explicit OutputBuffer(ByteSink& sink);
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    void append(std::string_view bytes) { buffer.append(bytes); }
    void put(char c) { buffer += c; }
    void appendFloat(float value);  // text
    void appendUnsigned(std::uint64_t value);  // text
    // little-endian; inline, since the binary formats call them for every number of the mesh
    void appendU16(std::uint16_t value)
    {
        char bytes[2];
        buffer.append(bytes, putLittleEndian(bytes, value, 2));
    }
    void appendU32(std::uint32_t value)
    {
        char bytes[4];
        buffer.append(bytes, putLittleEndian(bytes, value));
    }
    void appendF32(float value) { appendU32(portable::bit_cast<std::uint32_t>(value)); }

    // Hands a full block to the sink; call between records. False once the sink failed.
    bool spill()
    {
        if (buffer.size() >= blockSize)
            flush();
        return good;
    }
    // Hands everything over; false if any write failed.
    bool finish();

    static constexpr std::size_t blockSize = 1 << 20;

private:
    void flush();

    ByteSink& sink;
    std::string buffer;
    bool good = true;
};

}  // namespace meshfiles
