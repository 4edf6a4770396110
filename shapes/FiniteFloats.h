// Whether every float of a run is a finite number, in one pass without a branch: an
// infinity or NaN has every exponent bit set, so with the sign cleared its bits are
// 0x7f800000 or more, and adding one exponent step carries it into the top bit, which no
// finite number reaches. Without a branch the loop runs in vector registers, which is
// most of a small build's soundness check.
#pragma once

#include "StandardLibraryFallbacks.h"

#include <cstdint>
#include <span>

inline bool allFinite(std::span<const float> values)
{
    std::uint32_t carried = 0;
    for (const float v : values)
        carried |= (portable::bit_cast<std::uint32_t>(v) & 0x7fffffffu) + 0x00800000u;
    return (carried & 0x80000000u) == 0;
}
