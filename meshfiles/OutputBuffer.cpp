/*
 * Collects formatted text and binary numbers in one string and passes it to the sink in blocks,
 * remembering the first failed write.
 */
#include "OutputBuffer.h"

#include "FloatText.h"

#include <charconv>

namespace meshfiles {

OutputBuffer::OutputBuffer(ByteSink& sink) : sink(sink) { buffer.reserve(blockSize + 4096); }

void OutputBuffer::appendFloat(float value)
{
    char text[32];
    buffer.append(text, nineDigitFloatText(text, text + sizeof text, value));
}

void OutputBuffer::appendUnsigned(std::uint64_t value)
{
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    buffer.append(text, result.ptr);
}

// After a failure the bytes are discarded, so nothing follows the gap.
void OutputBuffer::flush()
{
    if (good && !buffer.empty())
        good = sink.write(buffer);
    buffer.clear();
}

bool OutputBuffer::finish()
{
    flush();
    return good;
}

}  // namespace meshfiles
