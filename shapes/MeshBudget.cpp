#include "MeshBudget.h"

#include "StandardLibraryFallbacks.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

std::string gigabytes(std::uint64_t bytes)
{
    const double value = static_cast<double>(bytes) / 1e9;
    char buffer[32];
    const auto result = value < 10 ? portable::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1)
                                   : portable::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
    return std::string(buffer, result.ptr) + " GB";
}

std::string gridText(const MeshCounts& counts)
{
    return std::to_string(counts.sectors) + " sectors by " + std::to_string(counts.sides) + " sides";
}

}  // namespace

MeshCounts expectedCounts(const ShapeParameters& shape)
{
    int sectors = 0, sides = 0;
    bool smooth = false;
    switch (shape.kind) {
    case ShapeKind::Torus:
        sectors = std::max(shape.torus.sectorCount, TorusParameters::kMinSectorCount);
        sides = std::max(shape.torus.sideCount, TorusParameters::kMinSideCount);
        smooth = shape.torus.smooth;
        break;
    case ShapeKind::Knot:
    case ShapeKind::TorusKnot:
    case ShapeKind::Curve: {
        const TubeParameters& tube = *shape.tubeParameters();
        const int minimum =
            shape.kind == ShapeKind::Knot ? TrefoilKnotParameters::kMinSectorCount : kMinCurveSampleCount;
        sectors = std::max(tube.sectorCount, minimum);
        sides = std::max(tube.sideCount, TubeParameters::kMinSideCount);
        smooth = tube.smooth;
        break;
    }
    }
    const auto n = static_cast<std::uint64_t>(sectors), s = static_cast<std::uint64_t>(sides);
    const std::uint64_t vertices = smooth ? (n + 1) * (s + 1) : 4 * n * s;
    return {n, s, vertices, 2 * n * s};
}

std::string meshSizeError(const ShapeParameters& shape)
{
    const MeshCounts counts = expectedCounts(shape);
    // six indices a quad is the largest count of either build
    if (counts.sectors * counts.sides <= std::numeric_limits<std::uint32_t>::max() / 6)
        return {};
    return gridText(counts) + " is too large a mesh for 32-bit vertex numbers";
}

std::uint64_t memoryNeeded(const ShapeParameters& shape)
{
    const MeshCounts counts = expectedCounts(shape);
    const std::uint64_t quads = counts.sectors * counts.sides;
    // positions, normals, texture coordinates and the interleaved copy; triangle and edge indices
    const std::uint64_t arrays = 64 * counts.vertices + 40 * quads;
    // each array is taken at its exact size, but a rebuild's new arrays and a writer's or a
    // drawing's working copies sit beside them for a moment: a quarter more, and room for the program
    return (std::uint64_t{32} << 20) + arrays + arrays / 4;
}

std::string memoryError(const ShapeParameters& shape, std::optional<std::uint64_t> availableBytes)
{
    const std::uint64_t needed = memoryNeeded(shape);
    if (!availableBytes || needed <= *availableBytes)
        return {};
    return gridText(expectedCounts(shape)) + " needs about " + gigabytes(needed) + " of memory, " +
           gigabytes(*availableBytes) + " available";
}
