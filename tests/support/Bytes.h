// Numbers read out of binary files, and floats as their bit patterns, so that
// formats can be compared bit for bit.
#pragma once

#include "StandardLibraryFallbacks.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline std::uint32_t bitsOf(float value) { return portable::bit_cast<std::uint32_t>(value); }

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

inline float littleFloat(const std::string& bytes, std::size_t at) { return portable::bit_cast<float>(little32(bytes, at)); }
