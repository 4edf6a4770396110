// What a shape's mesh will hold, foreseen from its parameter record before
// it is built, so that a program can refuse a job that cannot fit (32-bit
// vertex numbers, the memory the machine has) before it starts: a build of a
// few billion quads would otherwise run for minutes and then fail, or wrap its
// indices round silently.
#pragma once

#include "ShapeParameters.h"

#include <cstdint>
#include <optional>
#include <string>

struct MeshCounts {
    std::uint64_t sectors;
    std::uint64_t sides;
    std::uint64_t vertices;
    std::uint64_t triangles;
};

// The counts the shape will build, after its minimums.
MeshCounts expectedCounts(const ShapeParameters& shape);

// Empty when the mesh fits 32-bit vertex numbers and counts (every mesh array index and count
// the shapes hand out is 32 bits), else the one-line reason.
std::string meshSizeError(const ShapeParameters& shape);

// Bytes the shape's arrays hold at their peak. An estimate from the counts, a little above what
// runs measure, so that a job the machine cannot hold is refused rather than started.
std::uint64_t memoryNeeded(const ShapeParameters& shape);

// Empty when the job fits the memory available (unknown: always), else the message naming both.
std::string memoryError(const ShapeParameters& shape, std::optional<std::uint64_t> availableBytes);
