/*
 * Translates between the vertices of a shape's arrays and the entries of the lists a mesh file
 * writes. The count methods size a list, the private methods find the vertex an entry is read
 * from, and the methods ending in Of lead back from a vertex to its entry. As built, an index
 * passes through unchanged; closed, it goes through the grid's row and column. Both directions
 * must number entries alike, or faces would name the wrong ones.
 */
#include "ClosedMesh.h"

namespace meshfiles {

MeshView MeshView::asBuilt(const MeshArrays& arrays)
{
    MeshView view;
    view.built = arrays;
    return view;
}

MeshView MeshView::closed(const MeshArrays& arrays, const MeshGrid& grid)
{
    MeshView view;
    view.built = arrays;
    view.grid = grid;
    view.closedMesh = true;
    return view;
}

std::size_t MeshView::positionCount() const
{
    return closedMesh ? std::size_t{grid.rows} * grid.columns : built.vertexCount();
}

std::size_t MeshView::texCoordCount() const
{
    return closedMesh ? (grid.rows + std::size_t{1}) * (grid.columns + std::size_t{1}) : built.vertexCount();
}

std::size_t MeshView::normalCount() const
{
    return closedMesh && grid.quads ? std::size_t{grid.rows} * grid.columns : built.vertexCount();
}

std::size_t MeshView::positionVertex(std::size_t p) const
{
    if (!closedMesh)
        return p;
    return grid.vertexAt(static_cast<std::uint32_t>(p / grid.columns), static_cast<std::uint32_t>(p % grid.columns));
}

std::size_t MeshView::texCoordVertex(std::size_t t) const
{
    if (!closedMesh)
        return t;
    const std::size_t width = grid.columns + std::size_t{1};
    return grid.vertexAt(static_cast<std::uint32_t>(t / width), static_cast<std::uint32_t>(t % width));
}

// In a quad build, quad n's corners are vertices 4n to 4n + 3 and share one entry: entry 5 is read
// from vertex 20, and normalOf takes vertices 20 to 23 back to 5.
std::size_t MeshView::normalVertex(std::size_t n) const { return closedMesh && grid.quads ? 4 * n : n; }

std::uint32_t MeshView::positionOf(std::uint32_t vertex) const
{
    if (!closedMesh)
        return vertex;
    const auto [row, column] = grid.pointOf(vertex);
    // Wraps the seam: with 4 rows and 10 columns, point (4, 3) becomes (0, 3), position 3, while
    // texCoordOf keeps it apart as 4 * 11 + 3 = 47.
    return (row % grid.rows) * grid.columns + column % grid.columns;
}

const float* MeshView::positionAtVertex(std::uint32_t vertex) const
{
    if (!closedMesh)
        return &built.vertices[3 * std::size_t{vertex}];
    // a grid point lies at most one step past the last row or column: the seam, which wraps to 0
    // (a comparison, where % would divide for every corner of every triangle)
    const auto [row, column] = grid.pointOf(vertex);
    return &built.vertices[3 * grid.vertexAt(row == grid.rows ? 0 : row, column == grid.columns ? 0 : column)];
}

std::uint32_t MeshView::texCoordOf(std::uint32_t vertex) const
{
    if (!closedMesh)
        return vertex;
    const auto [row, column] = grid.pointOf(vertex);
    return row * (grid.columns + 1) + column;
}

std::uint32_t MeshView::normalOf(std::uint32_t vertex) const
{
    return closedMesh && grid.quads ? vertex / 4 : vertex;
}

}  // namespace meshfiles
