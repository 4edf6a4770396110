// Numbers read out of binary files, and floats as their bit patterns, so that
// formats can be compared bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// memcpy rather than std::bit_cast, which the browser build's libc++ lacks
inline std::uint32_t bitsOf(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline std::vector<std::uint32_t> bitsOf(const std::vector<float>& values)
{
    std::vector<std::uint32_t> bits;
    for (float v : values)
        bits.push_back(bitsOf(v));
    return bits;
}

inline std::uint16_t little16(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(at)) |
                                      (static_cast<unsigned char>(bytes.at(at + 1)) << 8));
}

inline std::uint32_t little32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int b = 3; b >= 0; --b)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + b));
    return value;
}

inline float littleFloat(const std::string& bytes, std::size_t at)
{
    const std::uint32_t bits = little32(bytes, at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
