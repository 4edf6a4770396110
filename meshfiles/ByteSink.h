// Where the encoders put the bytes of a file, in order, as they are formatted:
// a file being replaced, standard output, a device, or a string in tests.
#pragma once

#include <string>
#include <string_view>

namespace meshfiles {

class ByteSink {
public:
    // False once anything could not be written; later calls may be ignored.
    virtual bool write(std::string_view bytes) = 0;

protected:
    ~ByteSink() = default;
};

class StringSink final : public ByteSink {
public:
    bool write(std::string_view bytes) override
    {
        text.append(bytes);
        return true;
    }
    std::string text;
};

}  // namespace meshfiles
