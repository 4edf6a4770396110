#include "ClosedMesh.h"

#include <algorithm>

namespace meshfiles {

namespace {

using Steps = std::array<std::array<std::uint8_t, 2>, 4>;

GridLayout layout(int rows, int columns, bool smooth, const Steps& steps)
{
    GridLayout grid;
    grid.rows = static_cast<std::uint32_t>(std::max(rows, 1));
    grid.columns = static_cast<std::uint32_t>(std::max(columns, 1));
    grid.quads = !smooth;
    grid.cornerSteps = steps;
    return grid;
}

}  // namespace

std::uint64_t GridLayout::vertexCount() const
{
    return quads ? 4ull * rows * columns : (rows + 1ull) * (columns + 1ull);
}

GridLayout knotLayout(int sectorCount, int sideCount, bool smooth)
{
    return layout(sectorCount, sideCount, smooth, {{{0, 0}, {0, 1}, {1, 0}, {1, 1}}});
}

GridLayout torusLayout(int sectorCount, int sideCount, bool smooth)
{
    return layout(sideCount, sectorCount, smooth, {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}});
}

MeshView MeshView::asBuilt(const MeshArrays& arrays)
{
    MeshView view;
    view.built = arrays;
    return view;
}

MeshView MeshView::closed(const MeshArrays& arrays, const GridLayout& layout)
{
    MeshView view;
    view.built = arrays;
    view.grid = layout;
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

std::array<std::uint32_t, 2> MeshView::gridPoint(std::uint32_t vertex) const
{
    if (!grid.quads)
        return {vertex / (grid.columns + 1), vertex % (grid.columns + 1)};
    const std::uint32_t quad = vertex / 4;
    const auto& step = grid.cornerSteps[vertex % 4];
    return {quad / grid.columns + step[0], quad % grid.columns + step[1]};
}

std::size_t MeshView::vertexAt(std::uint32_t row, std::uint32_t column) const
{
    if (!grid.quads)
        return std::size_t{row} * (grid.columns + 1) + column;
    // the quad that has the point as its first corner, or, on the seams, the one before
    const std::uint32_t quadRow = std::min(row, grid.rows - 1);
    const std::uint32_t quadColumn = std::min(column, grid.columns - 1);
    const std::uint32_t down = row - quadRow, across = column - quadColumn;
    // compared byte by byte: std::find on the byte pairs calls memcmp for every corner of every triangle
    std::size_t corner = 0;
    while (corner < grid.cornerSteps.size() &&
           (grid.cornerSteps[corner][0] != down || grid.cornerSteps[corner][1] != across))
        ++corner;
    return 4 * (std::size_t{quadRow} * grid.columns + quadColumn) + corner;
}

std::size_t MeshView::positionVertex(std::size_t p) const
{
    if (!closedMesh)
        return p;
    return vertexAt(static_cast<std::uint32_t>(p / grid.columns), static_cast<std::uint32_t>(p % grid.columns));
}

std::size_t MeshView::texCoordVertex(std::size_t t) const
{
    if (!closedMesh)
        return t;
    const std::size_t width = grid.columns + std::size_t{1};
    return vertexAt(static_cast<std::uint32_t>(t / width), static_cast<std::uint32_t>(t % width));
}

std::size_t MeshView::normalVertex(std::size_t n) const { return closedMesh && grid.quads ? 4 * n : n; }

std::uint32_t MeshView::positionOf(std::uint32_t vertex) const
{
    if (!closedMesh)
        return vertex;
    const auto [row, column] = gridPoint(vertex);
    return (row % grid.rows) * grid.columns + column % grid.columns;
}

const float* MeshView::positionAtVertex(std::uint32_t vertex) const
{
    if (!closedMesh)
        return &built.vertices[3 * std::size_t{vertex}];
    // a grid point lies at most one step past the last row or column: the seam, which wraps to 0
    // (a comparison, where % would divide for every corner of every triangle)
    const auto [row, column] = gridPoint(vertex);
    return &built.vertices[3 * vertexAt(row == grid.rows ? 0 : row, column == grid.columns ? 0 : column)];
}

std::uint32_t MeshView::texCoordOf(std::uint32_t vertex) const
{
    if (!closedMesh)
        return vertex;
    const auto [row, column] = gridPoint(vertex);
    return row * (grid.columns + 1) + column;
}

std::uint32_t MeshView::normalOf(std::uint32_t vertex) const
{
    return closedMesh && grid.quads ? vertex / 4 : vertex;
}

}  // namespace meshfiles
