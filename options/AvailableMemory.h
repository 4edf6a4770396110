// How much memory the machine can give a job now, so that a program refuses a
// mesh it cannot hold before building it, instead of being killed half-way.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// MemAvailable of a /proc/meminfo text, in bytes.
std::optional<std::uint64_t> memAvailable(std::string_view meminfo);

// What the machine can give now: MemAvailable, or the free and buffer memory without it.
std::optional<std::uint64_t> availableMemory();
