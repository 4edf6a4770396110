// The shapes' meshes as their files need them. A shape's arrays keep apart
// the copies of a grid point (the seams, and in a flat build every quad's own
// corners; see MeshGrid.h). A closed mesh joins all these copies by the grid
// the shape gives, not by distance: point (r, c) is one position whatever copy
// names it, taken from the copy at row r < rows, column c < columns, so that
// every file writes the same bits for a shared corner. Normals and texture
// coordinates stay as the build made them; only positions are shared.
#pragma once

#include "MeshGrid.h"
#include "MeshWriters.h"

#include <cstddef>
#include <cstdint>

namespace meshfiles {

// The lists a file writes and, for each vertex of the shape's arrays, its entry in each.
// As built, every list is the shape's own array and every entry the vertex itself.
class MeshView {
public:
    static MeshView asBuilt(const MeshArrays& arrays);
    // `grid`, the shape's own, must describe `arrays` (see MeshGrid's counts).
    static MeshView closed(const MeshArrays& arrays, const MeshGrid& grid);

    const MeshArrays& arrays() const { return built; }
    bool isClosed() const { return closedMesh; }

    std::size_t positionCount() const;
    std::size_t texCoordCount() const;
    std::size_t normalCount() const;
    // Pointers into the shape's arrays: 3, 2 and 3 floats.
    const float* position(std::size_t p) const { return &built.vertices[3 * positionVertex(p)]; }
    const float* texCoord(std::size_t t) const { return &built.texCoords[2 * texCoordVertex(t)]; }
    const float* normal(std::size_t n) const { return &built.normals[3 * normalVertex(n)]; }

    std::uint32_t positionOf(std::uint32_t vertex) const;
    // position(positionOf(vertex)), without going through the position's number
    const float* positionAtVertex(std::uint32_t vertex) const;
    std::uint32_t texCoordOf(std::uint32_t vertex) const;
    std::uint32_t normalOf(std::uint32_t vertex) const;

private:
    // The vertex of the shape's arrays that each list's entry is read from.
    std::size_t positionVertex(std::size_t p) const;
    std::size_t texCoordVertex(std::size_t t) const;
    std::size_t normalVertex(std::size_t n) const;

    MeshArrays built;
    MeshGrid grid;
    bool closedMesh = false;
};

}  // namespace meshfiles
