// How a shape's build numbers its vertices on the grid it is made of. Every
// shape here is a grid of rows x columns quads over (rows + 1) x (columns + 1)
// points whose last row repeats the first and whose last column repeats the
// first column: the seams, kept apart in the arrays for their texture
// coordinates. A smooth build has one vertex a point, row after row; a flat
// build gives every quad, row after row, four vertices of its own, in the
// order of its corner steps. Six triangle indices a quad either way.
//
// The grid is given by the code that emits the vertices, so that whoever joins
// the copies of a point (the closed mesh of an exported file) follows the
// build's own order rather than a restatement of it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct MeshGrid {
    // (row, column) steps from a quad's first corner, point (row, column), to its corners 0..3.
    using CornerSteps = std::array<std::array<std::uint8_t, 2>, 4>;

    std::uint32_t rows = 0;     // distinct rows: the seam row repeats row 0
    std::uint32_t columns = 0;  // distinct columns: the seam column repeats column 0
    bool quads = false;         // flat: vertex 4q + k is corner k of quad q = row * columns + column
    CornerSteps cornerSteps{};  // flat: where each of a quad's four vertices lies

    // What the build's arrays hold when they follow this grid.
    std::uint64_t vertexCount() const { return quads ? 4ull * rows * columns : (rows + 1ull) * (columns + 1ull); }
    std::uint64_t indexCount() const { return 6ull * rows * columns; }

    // Grid point (row, column), rows 0..rows and columns 0..columns, of a vertex.
    std::array<std::uint32_t, 2> pointOf(std::uint32_t vertex) const
    {
        if (!quads)
            return {vertex / (columns + 1), vertex % (columns + 1)};
        const std::uint32_t quad = vertex / 4;
        const auto& step = cornerSteps[vertex % 4];
        return {quad / columns + step[0], quad % columns + step[1]};
    }

    // A vertex at grid point (row, column): flat, a corner of the quad that has the point as its
    // first corner or, on the last row or column, of the quad before.
    std::size_t vertexAt(std::uint32_t row, std::uint32_t column) const
    {
        if (!quads)
            return std::size_t{row} * (columns + 1) + column;
        const std::uint32_t quadRow = row < rows ? row : rows - 1;
        const std::uint32_t quadColumn = column < columns ? column : columns - 1;
        const std::uint32_t down = row - quadRow, across = column - quadColumn;
        // compared byte by byte: std::find on the byte pairs calls memcmp for every corner of every triangle
        std::size_t corner = 0;
        while (corner < cornerSteps.size() && (cornerSteps[corner][0] != down || cornerSteps[corner][1] != across))
            ++corner;
        return 4 * (std::size_t{quadRow} * columns + quadColumn) + corner;
    }
};

// A grid of at least one row and one column (an unbuilt shape's grid then never matches its empty
// arrays); `steps` matters only for a flat build.
inline MeshGrid meshGrid(int rows, int columns, bool smooth, const MeshGrid::CornerSteps& steps)
{
    MeshGrid grid;
    grid.rows = static_cast<std::uint32_t>(rows > 1 ? rows : 1);
    grid.columns = static_cast<std::uint32_t>(columns > 1 ? columns : 1);
    grid.quads = !smooth;
    grid.cornerSteps = steps;
    return grid;
}
