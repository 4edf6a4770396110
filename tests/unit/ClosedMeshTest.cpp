// The closed mesh of every shape, joined by the grid the shape itself gives:
// it must join exactly the copies that the build put at one point. Checked
// against the geometry alone, not against the grid's own arithmetic: every
// corner keeps its as-built position (bit for bit off the seams, within
// rounding on them, where the closing points are computed at the full turn),
// no two listed positions are one point, and the surface is closed.
#include "ClosedMesh.h"
#include "CurveFromFile.h"
#include "CurveTube.h"
#include "MeshGrid.h"
#include "MeshWriters.h"
#include "TorusKnotCurve.h"
#include "Torus.h"
#include "TrefoilKnot.h"
#include "StandardLibraryFallbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>

using namespace meshfiles;

namespace {

enum class Kind { Knot, Torus, TorusKnot, CurveFile };

struct GridCase {
    const char* name;
    Kind kind;
    bool smooth;
    int sectors, sides;
    int up = 3;
    int tubeMode = 0;  // tubes: 0 Project, 1 Transform
};

void PrintTo(const GridCase& c, std::ostream* out) { *out << c.name; }

const GridCase gridCases[] = {
    {"KnotSmooth", Kind::Knot, true, 90, 18},
    {"KnotFlat", Kind::Knot, false, 90, 18},
    {"KnotFlatFewSidesTransformUpX", Kind::Knot, false, 24, 3, 1, 1},
    {"KnotSmoothOddCountsUpY", Kind::Knot, true, 37, 5, 2, 0},
    {"TorusSmooth", Kind::Torus, true, 90, 18},
    {"TorusFlat", Kind::Torus, false, 90, 18},
    {"TorusFlatSmallestSectorsUpX", Kind::Torus, false, 3, 4, 1},
    {"TorusSmoothOddCountsUpY", Kind::Torus, true, 11, 7, 2},
    {"TorusKnotSmooth", Kind::TorusKnot, true, 120, 8},
    {"TorusKnotFlat", Kind::TorusKnot, false, 120, 8},
    {"TorusKnotFlatTransformUpY", Kind::TorusKnot, false, 90, 3, 2, 1},
    {"CurveFileSmooth", Kind::CurveFile, true, 40, 6},
    {"CurveFileFlat", Kind::CurveFile, false, 40, 6},
    {"CurveFileSmoothTransformUpX", Kind::CurveFile, true, 17, 3, 1, 1},
};

// A shape as a program builds it, with the grid it gives for its arrays.
struct Shape {
    std::optional<TrefoilKnot> knot;
    std::optional<Torus> torus;
    std::optional<CurveTube> tube;
    MeshGrid grid;

    explicit Shape(const GridCase& c)
    {
        switch (c.kind) {
        case Kind::Knot:
            grid = knot.emplace(1.0f, 0.5f, 0.2f, 3, c.sectors, c.sides, c.smooth, c.up, c.tubeMode).grid();
            break;
        case Kind::Torus: grid = torus.emplace(1.0f, 0.5f, c.sectors, c.sides, c.smooth, c.up).grid(); break;
        case Kind::TorusKnot:
        case Kind::CurveFile: {
            CurveResult curve = c.kind == Kind::TorusKnot
                                    ? torusKnotCurve(3, 5, 1.0f, 0.4f, c.sectors)
                                    : curveFromFile(KNOT_FIXTURES_DIR "/curve-wavy-ring.txt", c.sectors);
            EXPECT_EQ(curve.error, "");
            grid = tube.emplace(std::move(curve.samples), 0.15f, c.sides, c.smooth, c.up, c.tubeMode).grid();
            break;
        }
        }
    }

    MeshArrays arrays() const { return knot ? meshArrays(*knot) : torus ? meshArrays(*torus) : meshArrays(*tube); }
};

using Bits = std::array<std::uint32_t, 3>;

Bits bitsAt(const float* p)
{
    return {portable::bit_cast<std::uint32_t>(p[0]), portable::bit_cast<std::uint32_t>(p[1]), portable::bit_cast<std::uint32_t>(p[2])};
}

double distance(const float* a, const float* b)
{
    double sum = 0.0;
    for (int c = 0; c < 3; ++c)
        sum += (double(a[c]) - b[c]) * (double(a[c]) - b[c]);
    return std::sqrt(sum);
}

class ShapeGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(ShapeGrid, DescribesTheArraysTheShapeBuilt)
{
    const Shape shape(GetParam());
    const MeshArrays arrays = shape.arrays();
    ASSERT_GT(arrays.vertexCount(), 0u);
    EXPECT_EQ(shape.grid.vertexCount(), arrays.vertexCount());
    EXPECT_EQ(shape.grid.indexCount(), arrays.indices.size());
    EXPECT_EQ(shape.grid.quads, !GetParam().smooth);
}

TEST_P(ShapeGrid, EveryWeldedCornerIsTheAsBuiltCornersPoint)
{
    const Shape shape(GetParam());
    const MeshArrays arrays = shape.arrays();
    const MeshView closed = MeshView::closed(arrays, shape.grid);
    const MeshView asBuilt = MeshView::asBuilt(arrays);
    // seam copies are the only vertices whose own position may differ from the one they are given
    std::set<std::uint32_t> moved;
    for (std::size_t k = 0; k < arrays.indices.size(); ++k) {
        const std::uint32_t vertex = arrays.indices[k];
        const float* own = asBuilt.position(asBuilt.positionOf(vertex));
        const float* welded = closed.position(closed.positionOf(vertex));
        ASSERT_EQ(bitsAt(closed.positionAtVertex(vertex)), bitsAt(welded)) << "corner " << k << ", vertex " << vertex;
        if (bitsAt(welded) == bitsAt(own))
            continue;
        moved.insert(vertex);
        const double size = std::max({std::abs(own[0]), std::abs(own[1]), std::abs(own[2]), 1.0f});
        ASSERT_LT(distance(welded, own), 1e-5 * size)
            << "triangle " << k / 3 << " corner " << k % 3 << " (vertex " << vertex << ") is joined to another point";
    }
    // smooth: the last row and column; flat: the corners of the last row's and last column's quads
    // that lie on them, two quads a seam point
    const std::size_t seam = shape.grid.rows + std::size_t{shape.grid.columns} + 1;
    EXPECT_LE(moved.size(), GetParam().smooth ? seam : 2 * seam) << "more vertices moved than there are seam copies";
}

TEST_P(ShapeGrid, ListsEveryPointOnce)
{
    const Shape shape(GetParam());
    const MeshView closed = MeshView::closed(shape.arrays(), shape.grid);
    ASSERT_EQ(closed.positionCount(), std::size_t{shape.grid.rows} * shape.grid.columns);
    std::set<Bits> distinct;
    for (std::size_t p = 0; p < closed.positionCount(); ++p)
        distinct.insert(bitsAt(closed.position(p)));
    ASSERT_EQ(distinct.size(), closed.positionCount());
    // nor are two of them one point within rounding, which a copy left unjoined would be
    double nearest = INFINITY;
    for (std::size_t p = 0; p < closed.positionCount(); ++p)
        for (std::size_t q = p + 1; q < closed.positionCount(); ++q)
            nearest = std::min(nearest, distance(closed.position(p), closed.position(q)));
    EXPECT_GT(nearest, 1e-4) << "two listed positions are one point";
}

TEST_P(ShapeGrid, WeldedSurfaceIsClosed)
{
    const Shape shape(GetParam());
    const MeshArrays arrays = shape.arrays();
    const MeshView closed = MeshView::closed(arrays, shape.grid);
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
    for (std::size_t f = 0; f < arrays.indices.size(); f += 3) {
        std::uint32_t p[3];
        for (int c = 0; c < 3; ++c)
            p[c] = closed.positionOf(arrays.indices[f + c]);
        ASSERT_TRUE(p[0] != p[1] && p[1] != p[2] && p[0] != p[2]) << "triangle " << f / 3 << " collapses";
        for (int c = 0; c < 3; ++c)
            ++directed[{p[c], p[(c + 1) % 3]}];
    }
    // shared by exactly two triangles, once each way: closed and wound alike
    for (const auto& [edge, count] : directed) {
        ASSERT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second << " is met twice the same way";
        const auto back = directed.find({edge.second, edge.first});
        ASSERT_TRUE(back != directed.end() && back->second == 1)
            << "edge " << edge.first << "-" << edge.second << " has no triangle on its other side";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeGrid, ::testing::ValuesIn(gridCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
