// The tube mesh that the rings become: closure, shape, normals, winding,
// texture coordinates, array sanity and the vertices drawPoints marks, for
// every leaf count the viewer offers, both tube modes and both builds.
#include "Vectors.h"
#include "TrefoilKnot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Point = TrefoilKnot::Point;
using Vec = Vec3<double>;

// The index counts points, not floats, so i = 2 reads elements 6, 7 and 8. There is no range
// check: the caller keeps 3 * i + 2 inside the array. Widening to double keeps the checks from
// adding float rounding of their own.
Vec vecAt(const std::vector<float>& array, std::size_t i)
{
    return {array[3 * i], array[3 * i + 1], array[3 * i + 2]};
}

bool sameBits(const std::vector<float>& array, std::size_t a, std::size_t b, std::size_t width)
{
    return std::memcmp(&array[width * a], &array[width * b], width * sizeof(float)) == 0;
}

// Where ring point (i, k) lives in the mesh: one vertex in a smooth build, one
// copy per quad that has it as a corner in a flat build (A, B, C or D).
std::vector<std::uint32_t> copiesOf(const TrefoilKnot& knot, std::size_t i, std::size_t k)
{
    const std::size_t n = static_cast<std::size_t>(knot.getSectorCount());
    const std::size_t s = static_cast<std::size_t>(knot.getSideCount());
    // A smooth ring stores s + 1 points, not s, so that the last one can carry the texture
    // coordinate k / s = 1.
    if (knot.getSmooth())
        return {static_cast<std::uint32_t>(i * (s + 1) + k)};
    std::vector<std::uint32_t> copies;
    auto corner = [&](std::size_t qi, std::size_t qj, std::size_t c) {
        copies.push_back(static_cast<std::uint32_t>(4 * (qi * s + qj) + c));
    };
    // A point inside the grid is A of its own quad, B of the quad one side back, C of the quad one
    // sector back and D of the one diagonally back. With s = 18, point (1, 1) gives 76, 73, 6 and
    // 3. At the borders some quads don't exist: (0, 0) gives only 0. For i <= n and k <= s at
    // least one test holds, so callers may take front() unchecked.
    if (i < n && k < s) corner(i, k, 0);
    if (i < n && k > 0) corner(i, k - 1, 1);
    if (i > 0 && k < s) corner(i - 1, k, 2);
    if (i > 0 && k > 0) corner(i - 1, k - 1, 3);
    return copies;
}

// The path sample whose ring vertex v belongs to.
std::size_t ringOf(const TrefoilKnot& knot, std::uint32_t v)
{
    const std::size_t s = static_cast<std::size_t>(knot.getSideCount());
    if (knot.getSmooth())
        return v / (s + 1);
    // Corners 2 and 3 (C and D) lie on the ring after the quad's own sector. With s = 18, vertex 6
    // is in quad 1 of sector 0, and 6 % 4 = 2 puts it on ring 1.
    return v / 4 / s + (v % 4 >= 2 ? 1 : 0);
}

// The vector from the path sample to the vertex, left at its real length of about the tube radius;
// callers that need a direction divide by its norm.
Vec outwards(const TrefoilKnot& knot, std::uint32_t v)
{
    return sub(vecAt(knot.getVertices(), v), vecAt(knot.getPathPoints(), ringOf(knot, v)));
}

struct TubeCase {
    int leaves;
    int mode;
    bool smooth;
};

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique
// within a suite, so all three fields go in: {3, Project, true} becomes N3ProjectSmooth.
std::string caseName(const testing::TestParamInfo<TubeCase>& info)
{
    // appended, not `"N" + std::to_string(...)`: GCC 12 at -O3 warns falsely (-Wrestrict) on that
    std::string name = "N";
    name += std::to_string(info.param.leaves);
    name += info.param.mode == Project ? "Project" : "Transform";
    name += info.param.smooth ? "Smooth" : "Flat";
    return name;
}

// Nine leaf counts times the given modes times two builds: 36 cases for both modes, 18 for one.
std::vector<TubeCase> tubeCases(std::vector<int> modes)
{
    std::vector<TubeCase> cases;
    for (int leaves = 2; leaves <= 10; ++leaves)
        for (int mode : modes)
            for (bool smooth : {false, true})
                cases.push_back({leaves, mode, smooth});
    return cases;
}

const std::vector<TubeCase> everyTube = tubeCases({Project, Transform});
const std::vector<TubeCase> projectTubes = tubeCases({Project});

} // namespace

// GoogleTest makes a new fixture object for each test and case, so every test gets a freshly built
// knot and none can disturb another. GetParam() is already valid while the members are being
// initialised.
class Tube : public testing::TestWithParam<TubeCase> {
protected:
    static constexpr std::size_t n = 90, s = 18;
    static constexpr float radius = 0.2f;
    TrefoilKnot knot{1.0f, 0.5f, radius, GetParam().leaves, static_cast<int>(n), static_cast<int>(s),
                     GetParam().smooth, 3, GetParam().mode};
};

TEST_P(Tube, ClosingRingMeetsTheFirstBitForBit)
{
    const auto& vertices = knot.getVertices();
    const auto& normals = knot.getNormals();
    for (std::size_t k = 0; k <= s; ++k) {
        // In a flat build, front() for ring n is a corner of the last sector, and for ring 0 one
        // of the first sector, so this compares vertices from opposite ends of the array.
        const std::uint32_t last = copiesOf(knot, n, k).front(), first = copiesOf(knot, 0, k).front();
        EXPECT_TRUE(sameBits(vertices, last, first, 3)) << "point " << k;
        // Flat normals belong to quads, and the two rings border different quads there, so only
        // smooth normals have to match.
        if (knot.getSmooth()) {
            EXPECT_TRUE(sameBits(normals, last, first, 3)) << "normal " << k;
        }
    }
}

TEST_P(Tube, QuadsShareTheirCornersWithoutCracks)
{
    for (std::size_t i = 0; i <= n; ++i)
        for (std::size_t k = 0; k <= s; ++k) {
            const auto copies = copiesOf(knot, i, k);
            // In a smooth build each point has a single copy and this holds trivially. In a flat
            // build up to four quads meet at a point, and a difference of one bit between their
            // corners could show as a gap.
            for (std::uint32_t copy : copies)
                EXPECT_TRUE(sameBits(knot.getVertices(), copy, copies.front(), 3)) << "ring " << i << " point " << k;
        }
}

TEST_P(Tube, RingPointsCircleTheirSampleCounterClockwise)
{
    // a ring slid onto a tilted plane stretches a little; over N leaves that stays within a few per cent
    const double radiusTolerance = GetParam().mode == Project ? 0.06 * radius : 1e-5;
    const auto& vertices = knot.getVertices();
    for (std::size_t i = 0; i <= n; ++i) {
        const Vec centre = vecAt(knot.getPathPoints(), i);
        const Vec t = vecAt(knot.getPathTangents(), i);
        for (std::size_t k = 0; k <= s; ++k) {
            const Vec offset = sub(vecAt(vertices, copiesOf(knot, i, k).front()), centre);
            EXPECT_NEAR(norm(offset), radius, radiusTolerance) << "ring " << i << " point " << k;
            // The ring must lie in the plane through its sample at right angles to the tangent, in
            // both modes. The looser tolerance above applies only to the distance.
            EXPECT_NEAR(dot(offset, t), 0.0, 1e-5) << "ring " << i << " point " << k;
            // A positive triple product means the step from point k to k + 1 turns
            // counterclockwise about the tangent. Point s has no successor, so it is left out.
            if (k < s) {
                const Vec next = sub(vecAt(vertices, copiesOf(knot, i, k + 1).front()), centre);
                EXPECT_GT(dot(cross(offset, next), t), 0.0) << "ring " << i << " point " << k;
            }
        }
    }
    // the first ring starts on the horizontal side vector Z x T[0]
    const Vec start = sub(vecAt(vertices, 0), vecAt(knot.getPathPoints(), 0));
    // Z x T is (-Ty, Tx, 0). The loop has shown that the start offset is at right angles to T, so
    // with z = 0 it can only be this vector or its opposite, and the sign of the dot product tells
    // which.
    const Vec t0 = vecAt(knot.getPathTangents(), 0);
    EXPECT_NEAR(start[2], 0.0, 1e-6);
    EXPECT_GT(dot(start, Vec{-t0[1], t0[0], 0.0}), 0.0);
}

TEST_P(Tube, NormalsAreUnitAndPointAwayFromThePath)
{
    const auto& vertices = knot.getVertices();
    const auto& normals = knot.getNormals();
    ASSERT_EQ(normals.size(), vertices.size());
    for (std::uint32_t v = 0; v < knot.getVertexCount(); ++v) {
        const Vec m = vecAt(normals, v);
        const Vec out = outwards(knot, v);
        EXPECT_NEAR(norm(m), 1.0, 1e-5) << "vertex " << v;
        // A smooth normal is exactly the direction away from the path sample. A flat one belongs
        // to the whole quad and leans away from its corners, so it only has to stay within about
        // 37 degrees (cosine 0.8).
        if (knot.getSmooth()) {
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(m[c], out[c] / norm(out), 1e-5) << "vertex " << v;
        } else {
            EXPECT_GT(dot(m, out) / norm(out), 0.8) << "vertex " << v;
        }
    }
    if (knot.getSmooth())
        return;
    // The flat build has two more rules: all four corners share one normal bit for bit, and it is
    // that of triangle A, B, C. A to B runs around the tube and A to C along the path, so their
    // cross product points outwards. D is not used, since the four corners need not lie in one
    // plane.
    for (std::uint32_t q = 0; 4 * q < knot.getVertexCount(); ++q) {
        const std::uint32_t e = 4 * q;
        for (std::uint32_t c = 1; c < 4; ++c)
            EXPECT_TRUE(sameBits(normals, e + c, e, 3)) << "quad " << q;
        const Vec face = cross(sub(vecAt(vertices, e + 1), vecAt(vertices, e)),
                                 sub(vecAt(vertices, e + 2), vecAt(vertices, e)));
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(normals[3 * e + c], face[c] / norm(face), 1e-4) << "quad " << q;
    }
}

TEST_P(Tube, TrianglesTurnCounterClockwiseSeenFromOutside)
{
    const auto& vertices = knot.getVertices();
    const auto& indices = knot.getIndices();
    // Only the sign matters, so the face vector is not normalised. A triangle with no area gives
    // zero and fails too, as the comparison is strict.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vec a = vecAt(vertices, indices[i]);
        const Vec face = cross(sub(vecAt(vertices, indices[i + 1]), a), sub(vecAt(vertices, indices[i + 2]), a));
        EXPECT_GT(dot(face, outwards(knot, indices[i])), 0.0) << "triangle " << i / 3;
    }
}

TEST_P(Tube, TextureRunsAlongThePathAndAroundTheTube)
{
    const auto& tex = knot.getTexCoords();
    ASSERT_EQ(tex.size(), 2u * knot.getVertexCount());
    for (std::size_t i = 0; i <= n; ++i)
        for (std::size_t k = 0; k <= s; ++k)
            for (std::uint32_t v : copiesOf(knot, i, k)) {
                // Exact equality is intended: the mesh has to hold the same float quotient i / n,
                // not a value that is merely close.
                EXPECT_EQ(tex[2 * v], static_cast<float>(i) / static_cast<float>(n)) << "ring " << i;
                EXPECT_EQ(tex[2 * v + 1], static_cast<float>(k) / static_cast<float>(s)) << "point " << k;
            }
    // the image covers the tube exactly once
    EXPECT_EQ(tex[0], 0.0f);
    EXPECT_EQ(tex[1], 0.0f);
    // The last vertex is point s of ring n in both builds, as the final smooth entry or as corner
    // D of the final quad.
    EXPECT_EQ(tex[tex.size() - 2], 1.0f);
    EXPECT_EQ(tex[tex.size() - 1], 1.0f);
}

TEST_P(Tube, ArraysAreFiniteConsistentAndIndexOnlyRealVertices)
{
    const std::uint32_t vertexCount = knot.getVertexCount();
    // With 90 sectors and 18 sides this is 91 * 19 = 1729 smooth vertices or 4 * 1620 = 6480 flat
    // ones. The index counts below depend only on the number of quads, so they are equal for both
    // builds.
    EXPECT_EQ(vertexCount, knot.getSmooth() ? (n + 1) * (s + 1) : 4 * n * s);
    EXPECT_EQ(knot.getNormalCount(), vertexCount);
    EXPECT_EQ(knot.getTexCoordCount(), vertexCount);
    EXPECT_EQ(knot.getIndexCount(), 6 * n * s);
    EXPECT_EQ(knot.getLineIndices().size(), 4 * n * s);

    // Needed beside the bit comparisons, which would accept a NaN that appears identically in both
    // places.
    for (const auto* array : {&knot.getVertices(), &knot.getNormals(), &knot.getTexCoords(),
                              &knot.getInterleavedVertices(), &knot.getPathPoints(), &knot.getPathTangents()})
        for (float f : *array)
            ASSERT_TRUE(std::isfinite(f));
    for (std::uint32_t index : knot.getIndices())
        ASSERT_LT(index, vertexCount);
    for (std::uint32_t index : knot.getLineIndices())
        ASSERT_LT(index, vertexCount);

    const auto& records = knot.getInterleavedVertices();
    // A record is eight floats: position at 0, normal at 3, texture coordinates at 6. Vertex 2
    // therefore has its position at 16, its normal at 19 and its texture pair at 22. The size is
    // asserted first because the loop reads by offset.
    ASSERT_EQ(records.size(), 8u * vertexCount);
    for (std::uint32_t v = 0; v < vertexCount; ++v) {
        ASSERT_EQ(std::memcmp(&records[8 * v], &knot.getVertices()[3 * v], 3 * sizeof(float)), 0);
        ASSERT_EQ(std::memcmp(&records[8 * v + 3], &knot.getNormals()[3 * v], 3 * sizeof(float)), 0);
        ASSERT_EQ(std::memcmp(&records[8 * v + 6], &knot.getTexCoords()[2 * v], 2 * sizeof(float)), 0);
    }
}

TEST_P(Tube, EverySectorStartsAtPointZeroAndSpansTwoRings)
{
    const auto& indices = knot.getIndices();
    const auto& lines = knot.getLineIndices();
    for (std::size_t i = 0; i < n; ++i) {
        // Sector i owns the index range from 6 * s * i up to 6 * s * (i + 1), here 108 entries, so
        // a run of whole sectors is one contiguous slice of the array.
        EXPECT_EQ(indices[6 * s * i], copiesOf(knot, i, 0).front()) << "sector " << i;
        for (std::size_t e = 6 * s * i; e < 6 * s * (i + 1); ++e) {
            const std::size_t ring = ringOf(knot, indices[e]);
            EXPECT_TRUE(ring == i || ring == i + 1) << "sector " << i << " entry " << e;
        }
    }
    // each quad draws one edge along its ring and one along the path, from its first corner
    for (std::size_t q = 0; q < n * s; ++q) {
        // Four entries make two segments, A to B and A to C. Ring n gets no edges of its own; it
        // coincides with ring 0, whose edges sector 0 draws.
        const std::uint32_t a = lines[4 * q];
        EXPECT_EQ(lines[4 * q + 2], a);
        EXPECT_EQ(ringOf(knot, lines[4 * q + 1]), ringOf(knot, a));
        EXPECT_EQ(ringOf(knot, lines[4 * q + 3]), ringOf(knot, a) + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(AllLeaves, Tube, testing::ValuesIn(everyTube), caseName);

// What the twist correction is for: the ring copied over the last one must not
// jump, so the last step turns about as much as its neighbours.
class ProjectSeam : public Tube {};

TEST_P(ProjectSeam, LastRingTurnsLikeItsNeighbours)
{
    const auto& vertices = knot.getVertices();
    std::vector<double> turns;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec from = sub(vecAt(vertices, copiesOf(knot, i, 0).front()), vecAt(knot.getPathPoints(), i));
        const Vec to = sub(vecAt(vertices, copiesOf(knot, i + 1, 0).front()), vecAt(knot.getPathPoints(), i + 1));
        const Vec axis = vecAt(knot.getPathTangents(), i + 1);
        // The offset from ring i is at right angles to tangent i, not to tangent i + 1, so its
        // part along the new axis is removed before the angle is measured. The subtraction relies
        // on a tangent of unit length.
        const double fa = dot(from, axis);
        const Vec flat = {from[0] - fa * axis[0], from[1] - fa * axis[1], from[2] - fa * axis[2]};
        // Sine and cosine are both scaled by the same two lengths, which atan2 cancels. The result
        // is a signed angle in radians, positive for a counterclockwise turn about the tangent.
        turns.push_back(std::atan2(dot(cross(flat, to), axis), dot(flat, to)));
    }
    // The step from ring n - 1 to the copied ring n. The range below is taken from the other steps
    // only, otherwise the seam would be compared with itself and always pass.
    const double seam = turns[n - 1];
    double low = turns[0], high = turns[0];
    for (std::size_t i = 0; i + 1 < n; ++i)
        low = std::min(low, turns[i]), high = std::max(high, turns[i]);
    EXPECT_GE(seam, low);
    EXPECT_LE(seam, high);
    // Ring n is ring 0 again, so the neighbours of the seam step are turns[n - 2] and turns[0].
    // The tolerance is about 0.3 degrees.
    EXPECT_NEAR(seam, (turns[n - 2] + turns[0]) / 2, 0.005);
}

INSTANTIATE_TEST_SUITE_P(AllLeaves, ProjectSeam, testing::ValuesIn(projectTubes), caseName);

TEST(TrefoilKnotMesh, ViewerKnotCounts)
{
    // The default knot must be flat with 1620 quads, as 90 sectors of 18 sides give: 4 vertices, 6
    // indices, 2 triangles and 4 line entries for each.
    const TrefoilKnot flat;
    EXPECT_EQ(flat.getVertexCount(), 6480u);
    EXPECT_EQ(flat.getNormalCount(), 6480u);
    EXPECT_EQ(flat.getTexCoordCount(), 6480u);
    EXPECT_EQ(flat.getIndexCount(), 9720u);
    EXPECT_EQ(flat.getTriangleCount(), 3240u);
    EXPECT_EQ(flat.getLineIndices().size(), 6480u);

    const TrefoilKnot smooth(1.0f, 0.5f, 0.2f, 3, 90, 18, true, 3, Project);
    EXPECT_EQ(smooth.getVertexCount(), 1729u);
    EXPECT_EQ(smooth.getIndexCount(), 9720u);
    EXPECT_EQ(smooth.getLineIndices().size(), 6480u);
}

TEST(TrefoilKnotMesh, FirstFlatQuadCarriesTheFirstTextureCell)
{
    const TrefoilKnot knot(1.0f, 0.5f, 0.2f, 3, 20, 8, false, 3, Project);
    const auto& tex = knot.getTexCoords();
    // Pairs for corners A, B, C and D: the second coordinate changes first, around the tube, then
    // the first one moves a step along the path.
    const std::vector<float> expected = {0.0f, 0.0f, 0.0f, 1.0f / 8, 1.0f / 20, 0.0f, 1.0f / 20, 1.0f / 8};
    EXPECT_EQ(std::vector<float>(tex.begin(), tex.begin() + 8), expected);
}

struct MarkerCase {
    bool smooth;
    int sectors, sides;
};

class Markers : public testing::TestWithParam<MarkerCase> {};

TEST_P(Markers, PointZeroOfEveryRingButTheLastThenTheFinalVertex)
{
    const MarkerCase c = GetParam();
    const TrefoilKnot knot(1.0f, 0.5f, 0.2f, 3, c.sectors, c.sides, c.smooth, 3, Project);
    // One marker per sector plus the final vertex, which is point s of the last ring, not its
    // point 0. For 25 sectors and 7 sides, a flat build gives 0, 28, ... 672 and then 699; a
    // smooth one gives 0, 8, ... 192 and then 207.
    std::vector<std::uint32_t> expected;
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(c.sectors); ++i)
        expected.push_back(c.smooth ? i * (c.sides + 1) : 4 * i * c.sides);
    expected.push_back(knot.getVertexCount() - 1);
    EXPECT_EQ(knot.markerVertices(), expected);
}

INSTANTIATE_TEST_SUITE_P(Builds, Markers,
                         testing::Values(MarkerCase{false, 90, 18}, MarkerCase{true, 90, 18},
                                         MarkerCase{false, 25, 7}, MarkerCase{true, 25, 7},
                                         MarkerCase{false, 18, 2}, MarkerCase{true, 18, 2}));

// Every array is sized once for its build: after a rebuild to a smaller knot none
// holds more than the smaller knot needs, and after any build none holds spare room.
TEST(TrefoilKnotStorage, EveryArrayHoldsExactlyWhatTheLastBuildNeeds)
{
    const auto expectTight = [](const TrefoilKnot& knot, const char* when) {
        // Capacity equal to size means that no memory is held beyond the elements in use.
        const auto tight = [](const auto& array) { return array.capacity() == array.size(); };
        EXPECT_TRUE(tight(knot.getVertices())) << when;
        EXPECT_TRUE(tight(knot.getNormals())) << when;
        EXPECT_TRUE(tight(knot.getTexCoords())) << when;
        EXPECT_TRUE(tight(knot.getIndices())) << when;
        EXPECT_TRUE(tight(knot.getLineIndices())) << when;
        EXPECT_TRUE(tight(knot.getInterleavedVertices())) << when;
        EXPECT_TRUE(tight(knot.getPathPoints())) << when;
        EXPECT_TRUE(tight(knot.getPathIndices())) << when;
        EXPECT_TRUE(tight(knot.getPathTangents())) << when;
        EXPECT_TRUE(tight(knot.getSectionPoints())) << when;
    };
    // Starts large on purpose: 401 * 41 = 16441 vertices against 1729 after shrinking, so storage
    // kept from the first build would show up as spare capacity.
    TrefoilKnot knot(1.0f, 0.5f, 0.2f, 3, 400, 40, true, 3, Project);
    expectTight(knot, "built");
    knot.setSectorCount(90);
    knot.setSideCount(18);
    expectTight(knot, "smaller");
    EXPECT_EQ(knot.getVertices().size(), 91u * 19 * 3);
    // The opposite direction: the vertex count grows from 1729 to 6480, and growing must not leave
    // slack either.
    knot.setSmooth(false);
    expectTight(knot, "flat");
    // The leaf count changes no array size, so sizes alone could not reveal stale contents. The
    // comparison with a newly built knot below checks that the values were replaced.
    knot.setLeafCount(4);
    expectTight(knot, "same size");
    EXPECT_EQ(knot.getVertices(), TrefoilKnot(1.0f, 0.5f, 0.2f, 4, 90, 18, false, 3, Project).getVertices());
}

// A flat build big enough to be filled on several threads is its smooth twin's rings, quad by
// quad, with each vertex's record and each quad's triangles where a single walk puts them.
TEST(TrefoilKnotMesh, BigFlatBuildIsTheRingsQuadByQuad)
{
    for (int mode : {Project, Transform}) {
        const std::size_t n = 2000, s = 40;
        const TrefoilKnot flat(1.0f, 0.5f, 0.2f, 3, static_cast<int>(n), static_cast<int>(s), false, 3, mode);
        const TrefoilKnot smooth(1.0f, 0.5f, 0.2f, 3, static_cast<int>(n), static_cast<int>(s), true, 3, mode);
        const std::vector<float>& v = flat.getVertices();
        const std::vector<float>& ring = smooth.getVertices();
        const std::vector<float>& t = flat.getTexCoords();
        const std::vector<float>& ringT = smooth.getTexCoords();
        const std::vector<float>& nrm = flat.getNormals();
        const std::vector<float>& record = flat.getInterleavedVertices();
        const std::vector<std::uint32_t>& tri = flat.getIndices();
        const std::vector<std::uint32_t>& line = flat.getLineIndices();
        ASSERT_EQ(v.size(), 12 * n * s);
        ASSERT_EQ(record.size(), 32 * n * s);
        ASSERT_EQ(tri.size(), 6 * n * s);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < s; ++j) {
                const std::size_t q = i * s + j;
                for (std::size_t c = 0; c < 4; ++c) {
                    // c / 2 selects the ring and c % 2 the point on it. For i = 1, j = 2, c = 3
                    // the quad is 42, so flat vertex e = 171 must match ring point p = 2 * 41 + 3
                    // = 85.
                    const std::size_t e = 4 * q + c, p = (i + c / 2) * (s + 1) + j + c % 2;
                    ASSERT_EQ(std::memcmp(&v[3 * e], &ring[3 * p], 3 * sizeof(float)), 0)
                        << "mode " << mode << " quad " << i << "," << j << " corner " << c;
                    ASSERT_EQ(std::memcmp(&t[2 * e], &ringT[2 * p], 2 * sizeof(float)), 0) << "quad " << q;
                    ASSERT_TRUE(sameBits(nrm, e, 4 * q, 3)) << "one normal a quad: " << q;
                    ASSERT_EQ(std::memcmp(&record[8 * e], &v[3 * e], 3 * sizeof(float)), 0) << "record " << e;
                    ASSERT_EQ(std::memcmp(&record[8 * e + 3], &nrm[3 * e], 3 * sizeof(float)), 0) << "record " << e;
                    ASSERT_EQ(std::memcmp(&record[8 * e + 6], &t[2 * e], 2 * sizeof(float)), 0) << "record " << e;
                }
                const std::uint32_t e = static_cast<std::uint32_t>(4 * q);
                // Triangles A B C and C B D share the diagonal B C and turn the same way. The
                // extra parentheses around the expected vector keep the macro from splitting the
                // braced list at its commas.
                ASSERT_EQ(std::vector<std::uint32_t>(tri.begin() + 6 * q, tri.begin() + 6 * q + 6),
                          (std::vector<std::uint32_t>{e, e + 1, e + 2, e + 2, e + 1, e + 3}));
                ASSERT_EQ(std::vector<std::uint32_t>(line.begin() + 4 * q, line.begin() + 4 * q + 4),
                          (std::vector<std::uint32_t>{e, e + 1, e, e + 2}));
            }
    }
}
