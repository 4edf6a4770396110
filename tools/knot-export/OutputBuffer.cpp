/*
 * Formats numbers as text or as little-endian bytes into one string, which flush hands to the
 * sink. A refused write clears good, and later blocks are then dropped unwritten, so a caller can
 * keep appending and learn the outcome from finish.
 */
#include "OutputBuffer.h"

#include <bit>
#include <charconv>

namespace knotexport {

OutputBuffer::OutputBuffer(ByteSink& sink) : sink(sink) { buffer.reserve(blockSize + 4096); }

void OutputBuffer::appendFloat(float value)
{
    char text[32];
    // Nine significant digits are enough for a finite float to read back exactly; 0.1f becomes
    // 0.100000001.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 9);
    buffer.append(text, result.ptr);
}

void OutputBuffer::appendUnsigned(std::uint64_t value)
{
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    buffer.append(text, result.ptr);
}

void OutputBuffer::appendU16(std::uint16_t value)
{
    const char bytes[2] = {static_cast<char>(value & 0xff), static_cast<char>(value >> 8)};
    buffer.append(bytes, 2);
}

void OutputBuffer::appendU32(std::uint32_t value)
{
    const char bytes[4] = {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff),
                           static_cast<char>((value >> 16) & 0xff), static_cast<char>((value >> 24) & 0xff)};
    buffer.append(bytes, 4);
}

void OutputBuffer::appendF32(float value) { appendU32(std::bit_cast<std::uint32_t>(value)); }

void OutputBuffer::flush()
{
    if (good && !buffer.empty())
        good = sink.write(buffer);
    buffer.clear();
}

bool OutputBuffer::finish()
{
    // The last, partly filled block must go out before good can be the answer.
    flush();
    return good;
}

}  // namespace knotexport
