// The shapes' meshes as their files need them. Both shapes build a grid of
// (rows + 1) x (columns + 1) ring points whose last row repeats the first and
// whose last column repeats the first column (the seams, kept apart in the
// arrays for their texture coordinates); a flat build also gives every quad
// four vertices of its own. A closed mesh joins all these copies by that grid,
// not by distance: point (r, c) is one position whatever copy names it, taken
// from the copy at row r < rows, column c < columns, so that every file writes
// the same bits for a shared corner. Normals and texture coordinates stay as
// the build made them; only positions are shared.
#pragma once

#include "MeshWriters.h"

#include <array>
#include <cstdint>

namespace meshfiles {

// How a build numbers its vertices on the grid.
struct GridLayout {
    std::uint32_t rows = 0;     // distinct rows: the seam row repeats row 0
    std::uint32_t columns = 0;  // distinct columns: the seam column repeats column 0
    bool quads = false;         // flat build: vertex 4q + k is corner k of quad q = row * columns + column
    // flat build: the (row, column) step from the quad's first corner to its corner k
    std::array<std::array<std::uint8_t, 2>, 4> cornerSteps{};

    // What the build must hold for this layout to describe it.
    std::uint64_t vertexCount() const;
    std::uint64_t indexCount() const { return 6ull * rows * columns; }
};

// Rings along the path by points around the tube; quad corners A, B, C, D.
GridLayout knotLayout(int sectorCount, int sideCount, bool smooth);
// Rings around the tube by sectors around the axis; quad corners A, C, B, D'.
GridLayout torusLayout(int sectorCount, int sideCount, bool smooth);

// The lists a file writes and, for each vertex of the shape's arrays, its entry in each.
// As built, every list is the shape's own array and every entry the vertex itself.
class MeshView {
public:
    static MeshView asBuilt(const MeshArrays& arrays);
    // `layout` must describe `arrays` (see GridLayout's counts).
    static MeshView closed(const MeshArrays& arrays, const GridLayout& layout);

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
    // Grid point (row, column), rows 0..rows and columns 0..columns, of a vertex.
    std::array<std::uint32_t, 2> gridPoint(std::uint32_t vertex) const;
    // A vertex that sits at grid point (row, column).
    std::size_t vertexAt(std::uint32_t row, std::uint32_t column) const;

    MeshArrays built;
    GridLayout grid;
    bool closedMesh = false;
};

}  // namespace meshfiles
