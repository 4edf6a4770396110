// Unit tests of the mesh core without GL: face normals, the axis
// turns, the interleaved array, the in-place edits, the counts and the report
// lines. A small test-only subclass reaches the protected filling operations.
#include "CountingBuffer.h"
#include "Vectors.h"
#include "IndexedMesh.h"
#include "UpAxisTurns.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

// Exposes the protected core so that tests can fill a mesh by hand.
class TestMesh : public IndexedMesh {
public:
    using IndexedMesh::addIndices;
    using IndexedMesh::addLineIndices;
    using IndexedMesh::addNormal;
    using IndexedMesh::addTexCoord;
    using IndexedMesh::addVertex;
    using IndexedMesh::buildInterleaved;
    using IndexedMesh::clearArrays;
    using IndexedMesh::countOf;
    using IndexedMesh::printCounts;
    using IndexedMesh::rotateUpAxis;
    using IndexedMesh::upAxisName;

    std::vector<float>& rawInterleaved() { return interleavedVertices; }

    // Two triangles of a unit square in the XY plane, normals +Z, one with a
    // zero component of each sign so that bitwise checks see -0.0 too.
    void fillSquare()
    {
        // The corners run counter-clockwise seen from +Z, and each line adds one vertex's
        // position, normal and texture coordinate, so the three arrays stay the same length. The
        // tilted normals are still of unit length: 0.36 + 0.64 = 1.
        addVertex(0, 0, 0), addNormal(0, 0, 1), addTexCoord(0, 0);
        addVertex(1, 0, 0), addNormal(-0.0f, 0, 1), addTexCoord(1, 0);
        addVertex(1, 1, 0), addNormal(0.6f, 0, 0.8f), addTexCoord(1, 1);
        addVertex(0, 1, 0), addNormal(0, -0.6f, 0.8f), addTexCoord(0, 1);
        // Both triangles share the diagonal 0-2 and start at vertex 0, whose normal is exactly +Z.
        // Their winding agrees with that normal, which the winding tests below rely on.
        addIndices(0, 1, 2);
        addIndices(0, 2, 3);
        // The four edges close the outline. The diagonal is left out, so the line indices cannot
        // be derived from the triangles.
        addLineIndices(0, 1);
        addLineIndices(1, 2);
        addLineIndices(2, 3);
        addLineIndices(3, 0);
        // This has to come last: adding a vertex does not update the interleaved array, so
        // anything added afterwards needs another build.
        buildInterleaved();
    }
};

// Compares the bytes because == takes 0.0 and -0.0 as equal and a NaN as unequal to itself. It
// suits element types without padding, such as the floats used here.
template <typename T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b)
{
    // The sizes are compared first so that memcmp stays within both arrays. Empty vectors skip it
    // because their data() may be null, which memcmp does not allow even for a length of zero.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Floats 0..7 of every record equal the separate arrays, bit for bit.
void expectInterleavedMatches(const IndexedMesh& mesh)
{
    const auto& v = mesh.getVertices();
    const auto& n = mesh.getNormals();
    const auto& t = mesh.getTexCoords();
    const auto& iv = mesh.getInterleavedVertices();
    // The lengths are settled before the loop indexes by them: 12 position floats are 4 vertices
    // and so 32 interleaved floats. A failed ASSERT leaves this helper but not the test that
    // called it.
    ASSERT_EQ(iv.size(), v.size() / 3 * 8);
    ASSERT_EQ(n.size(), v.size());
    ASSERT_EQ(t.size(), v.size() / 3 * 2);
    // k counts vertices, so it steps 3 floats in positions and normals, 2 in texture coordinates
    // and 8 in the records.
    for (std::size_t k = 0; 3 * k < v.size(); ++k) {
        for (std::size_t c = 0; c < 3; ++c) {
            // Within a record the position is at floats 0 to 2, the normal at 3 to 5 and the
            // texture coordinate at 6 and 7.
            EXPECT_EQ(std::memcmp(&iv[8 * k + c], &v[3 * k + c], sizeof(float)), 0) << "position " << k;
            EXPECT_EQ(std::memcmp(&iv[8 * k + 3 + c], &n[3 * k + c], sizeof(float)), 0) << "normal " << k;
        }
        for (std::size_t c = 0; c < 2; ++c)
            EXPECT_EQ(std::memcmp(&iv[8 * k + 6 + c], &t[2 * k + c], sizeof(float)), 0) << "texcoord " << k;
    }
}

using Vec = Vec3<float>;

}  // namespace

// ---------------------------------------------------------------- layout

TEST(InterleavedVertexTest, IsThirtyTwoBytesWithoutGaps)
{
    // Eight floats of 4 bytes. The normal follows three floats at byte 12 and the texture
    // coordinate follows six at byte 24; padding anywhere would break the copy between records and
    // the flat float array.
    EXPECT_EQ(sizeof(InterleavedVertex), 32u);
    EXPECT_EQ(offsetof(InterleavedVertex, x), 0u);
    EXPECT_EQ(offsetof(InterleavedVertex, nx), 12u);
    EXPECT_EQ(offsetof(InterleavedVertex, s), 24u);
    EXPECT_EQ(offsetof(InterleavedVertex, t), 28u);
}

// The numbers matter because the turning functions take an axis as a plain int counted from 1, and
// the tests below subtract 1 to index a coordinate.
TEST(UpAxisEnumTest, Values)
{
    EXPECT_EQ(static_cast<int>(UpAxis::X), 1);
    EXPECT_EQ(static_cast<int>(UpAxis::Y), 2);
    EXPECT_EQ(static_cast<int>(UpAxis::Z), 3);
}

// ---------------------------------------------------------------- faceNormal

TEST(FaceNormalTest, RightTriangleIsPlusZ)
{
    // The edges from the first corner are (1,0,0) and (0,1,0), and their cross product is (0,0,1).
    // The values are small whole numbers, so exact comparison is fair.
    const auto n = IndexedMesh::faceNormal(0, 0, 0, 1, 0, 0, 0, 1, 0);
    EXPECT_EQ(n[0], 0.0f);
    EXPECT_EQ(n[1], 0.0f);
    EXPECT_EQ(n[2], 1.0f);
}

TEST(FaceNormalTest, SwappedCornersGiveMinusZ)
{
    // The same triangle with its last two corners exchanged: the factors of the cross product
    // swap, which changes its sign.
    const auto n = IndexedMesh::faceNormal(0, 0, 0, 0, 1, 0, 1, 0, 0);
    EXPECT_EQ(n[0], 0.0f);
    EXPECT_EQ(n[1], 0.0f);
    EXPECT_EQ(n[2], -1.0f);
}

TEST(FaceNormalTest, OtherAxes)
{
    // (y, z) plane counter-clockwise about +X, (z, x) plane about +Y
    const auto nx = IndexedMesh::faceNormal(0, 0, 0, 0, 2, 0, 0, 0, 3);
    // The edges (0,2,0) and (0,0,3) give the cross product (6,0,0). The unequal legs show that the
    // result is scaled to unit length.
    EXPECT_EQ(nx, (std::array<float, 3>{1, 0, 0}));
    const auto ny = IndexedMesh::faceNormal(0, 0, 0, 0, 0, 2, 3, 0, 0);
    // Here the edges are (0,0,2) and (3,0,0), and the cross product is (0,6,0).
    EXPECT_EQ(ny, (std::array<float, 3>{0, 1, 0}));
}

TEST(FaceNormalTest, CollinearIsExactlyZero)
{
    const auto n = IndexedMesh::faceNormal(0, 0, 0, 1, 1, 1, 2, 2, 2);
    EXPECT_EQ(n, (std::array<float, 3>{0, 0, 0}));
    // The comparison above would accept -0.0 as well, so the signs are checked separately.
    EXPECT_FALSE(std::signbit(n[0]) || std::signbit(n[1]) || std::signbit(n[2]));
}

TEST(FaceNormalTest, CoincidentIsExactlyZero)
{
    // First all three corners coincide, then just the first two. One edge of length zero is enough
    // to leave no direction.
    EXPECT_EQ(IndexedMesh::faceNormal(1, 2, 3, 1, 2, 3, 1, 2, 3), (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(IndexedMesh::faceNormal(1, 2, 3, 1, 2, 3, 4, 5, 6), (std::array<float, 3>{0, 0, 0}));
}

// The two sizes lie on either side of the limit and also tell the length from its square: for the
// larger triangle the square would be about 1.6e-11, and a limit on that would turn this normal to
// zero too.
TEST(FaceNormalTest, ThresholdIsOnTheCrossProductLength)
{
    // legs a: the cross product's length is a * a
    const float small = 5e-4f;  // 2.5e-7 <= 1e-6
    EXPECT_EQ(IndexedMesh::faceNormal(0, 0, 0, small, 0, 0, 0, small, 0), (std::array<float, 3>{0, 0, 0}));
    const float large = 2e-3f;  // 4e-6 > 1e-6
    const auto n = IndexedMesh::faceNormal(0, 0, 0, large, 0, 0, 0, large, 0);
    EXPECT_EQ(n[0], 0.0f);
    EXPECT_EQ(n[1], 0.0f);
    // The product of the legs is rounded, so the last component may differ from 1 in its final
    // bits, while the other two stay exactly zero.
    EXPECT_FLOAT_EQ(n[2], 1.0f);
}

// A NaN fails each ordered comparison, so a length that is NaN has to end up on the zero side of
// the limit. An infinite leg gets there too, because infinity times zero in the cross product is
// NaN.
TEST(FaceNormalTest, NotANumberOrInfinityGivesZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(IndexedMesh::faceNormal(nan, 0, 0, 1, 0, 0, 0, 1, 0), (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(IndexedMesh::faceNormal(0, 0, 0, inf, 0, 0, 0, 1, 0), (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(IndexedMesh::faceNormal(0, 0, 0, 1, 0, 0, 0, 0, nan), (std::array<float, 3>{0, 0, 0}));
}

TEST(FaceNormalTest, GeneralTriangleIsUnitAndPerpendicular)
{
    const Vec a{0.3f, -1.2f, 2.0f}, b{1.7f, 0.4f, -0.5f}, c{-0.9f, 2.2f, 1.1f};
    const auto n = IndexedMesh::faceNormal(a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]);
    // This is the squared length, which is 1 exactly when the length is, so no square root is
    // needed.
    EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-6f);
    const Vec e1{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const Vec e2{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    EXPECT_NEAR(n[0] * e1[0] + n[1] * e1[1] + n[2] * e1[2], 0.0f, 1e-5f);
    EXPECT_NEAR(n[0] * e2[0] + n[1] * e2[1] + n[2] * e2[2], 0.0f, 1e-5f);
    // Being perpendicular holds for the normal and its opposite alike. The sign of the product
    // with the edges' own cross product settles which side it points to.
    const Vec m = cross(e1, e2);
    EXPECT_GT(n[0] * m[0] + n[1] * m[1] + n[2] * m[2], 0.0f);
    // reversing the winding reverses the normal
    const auto r = IndexedMesh::faceNormal(a[0], a[1], a[2], c[0], c[1], c[2], b[0], b[1], b[2]);
    // Exchanging the second and third corners swaps the two edges, so each component should come
    // back negated.
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(r[i], -n[i]);
}

// ---------------------------------------------------------------- rotateAxisPoint

using AxisRow = UpAxisTurn;

// Each test of this suite runs once for each row of kUpAxisTurns. A row holds the two axis numbers
// and the image of the point (1, 2, 3).
class RotateAxisPointTest : public ::testing::TestWithParam<AxisRow> {};

// The three coordinates differ in size, so a wrong exchange of axes shows as well as a wrong sign.
TEST_P(RotateAxisPointTest, MatchesTheTable)
{
    const AxisRow row = GetParam();
    EXPECT_EQ(IndexedMesh::rotateAxisPoint(row.from, row.to, 1, 2, 3), row.image);
}

TEST_P(RotateAxisPointTest, CarriesFromOntoTo)
{
    const AxisRow row = GetParam();
    std::array<float, 3> from{0, 0, 0}, to{0, 0, 0};
    // Axis numbers start at 1 and array positions at 0. For the turn from 3 to 1, (0,0,1) has to
    // become (1,0,0).
    from[row.from - 1] = 1;
    to[row.to - 1] = 1;
    // Array comparison takes -0.0 as 0.0, so a zero coordinate that was negated on the way still
    // passes.
    EXPECT_EQ(IndexedMesh::rotateAxisPoint(row.from, row.to, from[0], from[1], from[2]), to);
}

TEST_P(RotateAxisPointTest, IsARotationNotAMirror)
{
    const AxisRow row = GetParam();
    const auto ex = IndexedMesh::rotateAxisPoint(row.from, row.to, 1, 0, 0);
    const auto ey = IndexedMesh::rotateAxisPoint(row.from, row.to, 0, 1, 0);
    const auto ez = IndexedMesh::rotateAxisPoint(row.from, row.to, 0, 0, 1);
    // A rotation keeps the handedness of the axes; a mirror would give -ez. For the turn from 3 to
    // 1 the images are (0,0,-1), (0,1,0) and (1,0,0), and the cross product of the first two is
    // the third.
    EXPECT_EQ(cross(ex, ey), ez);
}

// Exchanging coordinates and changing signs loses nothing, even for values as far apart as 1e-30
// and 3e20. Arithmetic that adds zero terms would turn -0.0 into 0.0 and fail here.
TEST_P(RotateAxisPointTest, InverseRowRestoresBitForBit)
{
    const AxisRow row = GetParam();
    const float points[][3] = {{1, 2, 3}, {-0.0f, 0.25f, -7.5f}, {1e-30f, -3e20f, 0.1f}};
    for (const auto& p : points) {
        const auto q = IndexedMesh::rotateAxisPoint(row.from, row.to, p[0], p[1], p[2]);
        const auto back = IndexedMesh::rotateAxisPoint(row.to, row.from, q[0], q[1], q[2]);
        // p is a reference to an array of three floats, not a pointer, so sizeof gives all 12
        // bytes.
        EXPECT_EQ(std::memcmp(back.data(), p, sizeof p), 0);
    }
}

// The function at the end names each case after its turn. GoogleTest requires those names to be
// unique within the suite.
INSTANTIATE_TEST_SUITE_P(SixTurns, RotateAxisPointTest, ::testing::ValuesIn(kUpAxisTurns),
                         [](const ::testing::TestParamInfo<AxisRow>& info) { return turnName(info.param); });

// The pairs cover an axis turned onto itself and a number outside 1 to 3 in either place. They
// must return the point as it was instead of failing.
TEST(RotateAxisPointOtherTest, OtherPairsLeaveThePoint)
{
    const std::array<float, 3> p{1, 2, 3};
    for (const auto& pair : {std::array<int, 2>{1, 1}, {2, 2}, {3, 3}, {0, 3}, {3, 0}, {3, 4}, {4, 1}, {-1, 2}})
        EXPECT_EQ(IndexedMesh::rotateAxisPoint(pair[0], pair[1], 1, 2, 3), p) << pair[0] << "->" << pair[1];
}

// ---------------------------------------------------------------- filling and interleaving

TEST(IndexedMeshTest, EmptyMeshCountsAreZero)
{
    TestMesh mesh;
    EXPECT_EQ(mesh.getVertexCount(), 0u);
    EXPECT_EQ(mesh.getNormalCount(), 0u);
    EXPECT_EQ(mesh.getTexCoordCount(), 0u);
    EXPECT_EQ(mesh.getIndexCount(), 0u);
    EXPECT_EQ(mesh.getTriangleCount(), 0u);
    EXPECT_TRUE(mesh.getLineIndices().empty());
    EXPECT_TRUE(mesh.getInterleavedVertices().empty());
    // The stride is the size of one record in bytes, 8 floats of 4, and does not depend on there
    // being any vertices.
    EXPECT_EQ(mesh.getInterleavedStride(), 32);
    std::ostringstream out;
    mesh.printCounts(out);
    EXPECT_EQ(out.str(),
              "Triangle Count: 0\n"
              "   Index Count: 0\n"
              "  Vertex Count: 0\n"
              "  Normal Count: 0\n"
              "TexCoord Count: 0\n");
}

// Every edit here has to accept arrays of length zero, including the turn, whose pair (3, 1) is a
// valid one and so is not simply rejected.
TEST(IndexedMeshTest, EditsOfAnEmptyMeshDoNothing)
{
    TestMesh mesh;
    mesh.buildInterleaved();
    mesh.flipNormals();
    mesh.rotateUpAxis(3, 1);
    mesh.clearArrays();
    EXPECT_TRUE(mesh.getVertices().empty());
    EXPECT_TRUE(mesh.getInterleavedVertices().empty());
}

TEST(IndexedMeshTest, AppendsInOrder)
{
    TestMesh mesh;
    mesh.addVertex(1, 2, 3);
    mesh.addVertex(4, 5, 6);
    mesh.addNormal(0, 0, 1);
    mesh.addNormal(0, 1, 0);
    mesh.addTexCoord(0.25f, 0.75f);
    mesh.addTexCoord(1, 0);
    mesh.addIndices(0, 1, 0);
    mesh.addLineIndices(1, 0);
    EXPECT_EQ(mesh.getVertices(), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(mesh.getNormals(), (std::vector<float>{0, 0, 1, 0, 1, 0}));
    EXPECT_EQ(mesh.getTexCoords(), (std::vector<float>{0.25f, 0.75f, 1, 0}));
    EXPECT_EQ(mesh.getIndices(), (std::vector<std::uint32_t>{0, 1, 0}));
    EXPECT_EQ(mesh.getLineIndices(), (std::vector<std::uint32_t>{1, 0}));
    // The counts come from the array lengths: 6 floats are 2 vertices, 4 floats are 2 texture
    // coordinates and 3 indices are 1 triangle.
    EXPECT_EQ(mesh.getVertexCount(), 2u);
    EXPECT_EQ(mesh.getNormalCount(), 2u);
    EXPECT_EQ(mesh.getTexCoordCount(), 2u);
    EXPECT_EQ(mesh.getIndexCount(), 3u);
    EXPECT_EQ(mesh.getTriangleCount(), 1u);
    // nothing interleaved until asked
    EXPECT_TRUE(mesh.getInterleavedVertices().empty());
}

TEST(IndexedMeshTest, BuildInterleavedWritesOneRecordPerVertex)
{
    TestMesh mesh;
    mesh.fillSquare();
    ASSERT_EQ(mesh.getInterleavedVertices().size(), 4u * 8u);
    const auto& iv = mesh.getInterleavedVertices();
    // record 2: position (1, 1, 0), normal (0.6, 0, 0.8), texcoord (1, 1)
    EXPECT_EQ(std::vector<float>(iv.begin() + 16, iv.begin() + 24),
              (std::vector<float>{1, 1, 0, 0.6f, 0, 0.8f, 1, 1}));
    // the records are laid out as InterleavedVertex
    InterleavedVertex record{};
    // Record 3 starts at float 24. Copying its 32 bytes into a struct avoids reading a float array
    // through a pointer to another type.
    std::memcpy(&record, iv.data() + 3 * 8, sizeof record);
    // One field from each part is enough: the last vertex has position (0, 1, 0), normal (0, -0.6,
    // 0.8) and texture coordinate (0, 1).
    EXPECT_EQ(record.y, 1.0f);
    EXPECT_EQ(record.ny, -0.6f);
    EXPECT_EQ(record.t, 1.0f);
    expectInterleavedMatches(mesh);
}

TEST(IndexedMeshTest, BuildInterleavedReplacesTheOldRecords)
{
    TestMesh mesh;
    mesh.fillSquare();
    // The square's 32 interleaved floats are still there after this. The next build has to drop
    // them, leaving 8 floats for the one new vertex and not 40.
    mesh.clearArrays();
    mesh.addVertex(7, 8, 9), mesh.addNormal(1, 0, 0), mesh.addTexCoord(0.5f, 0.5f);
    mesh.buildInterleaved();
    EXPECT_EQ(mesh.getInterleavedVertices(), (std::vector<float>{7, 8, 9, 1, 0, 0, 0.5f, 0.5f}));
}

TEST(IndexedMeshTest, ClearArraysReleasesTheFiveArraysButNotTheInterleaved)
{
    TestMesh mesh;
    mesh.fillSquare();
    // auto drops the reference, so this is a copy to compare with and not a view of the mesh's own
    // array.
    const auto interleaved = mesh.getInterleavedVertices();
    mesh.clearArrays();
    EXPECT_TRUE(mesh.getVertices().empty());
    EXPECT_TRUE(mesh.getNormals().empty());
    EXPECT_TRUE(mesh.getTexCoords().empty());
    EXPECT_TRUE(mesh.getIndices().empty());
    EXPECT_TRUE(mesh.getLineIndices().empty());
    // An empty vector can still hold its memory. A capacity of zero shows that the storage was
    // given back as well.
    EXPECT_EQ(mesh.getVertices().capacity(), 0u);
    EXPECT_EQ(mesh.getNormals().capacity(), 0u);
    EXPECT_EQ(mesh.getTexCoords().capacity(), 0u);
    EXPECT_EQ(mesh.getIndices().capacity(), 0u);
    EXPECT_EQ(mesh.getLineIndices().capacity(), 0u);
    EXPECT_TRUE(sameBits(mesh.getInterleavedVertices(), interleaved));
}

// ---------------------------------------------------------------- flipNormals

TEST(FlipNormalsTest, ReversesWindingAndNormalsInBothCopies)
{
    TestMesh mesh;
    mesh.fillSquare();
    // These are copies made before the flip; references would change along with the mesh and the
    // comparisons below would prove nothing.
    const auto normals = mesh.getNormals();
    const auto vertices = mesh.getVertices();
    const auto texCoords = mesh.getTexCoords();
    const auto lines = mesh.getLineIndices();
    mesh.flipNormals();
    // Each triangle a, b, c becomes c, b, a in its own place: 0, 1, 2 turns into 2, 1, 0 and 0, 2,
    // 3 into 3, 2, 0.
    EXPECT_EQ(mesh.getIndices(), (std::vector<std::uint32_t>{2, 1, 0, 3, 2, 0}));
    ASSERT_EQ(mesh.getNormals().size(), normals.size());
    for (std::size_t i = 0; i < normals.size(); ++i) {
        // Negation changes the sign of a zero too, so 0.0 has to become -0.0. Subtracting from
        // zero would give 0.0, and the byte comparison would show it.
        const float expected = -normals[i];
        EXPECT_EQ(std::memcmp(&mesh.getNormals()[i], &expected, sizeof(float)), 0) << i;
    }
    EXPECT_TRUE(sameBits(mesh.getVertices(), vertices));
    EXPECT_TRUE(sameBits(mesh.getTexCoords(), texCoords));
    // An edge of the outline has no front side, so its direction stays.
    EXPECT_EQ(mesh.getLineIndices(), lines);
    expectInterleavedMatches(mesh);
}

TEST(FlipNormalsTest, TwiceRestoresBitForBit)
{
    TestMesh mesh;
    mesh.fillSquare();
    const auto normals = mesh.getNormals();
    const auto indices = mesh.getIndices();
    const auto interleaved = mesh.getInterleavedVertices();
    mesh.flipNormals();
    // Without this check a flip that did nothing would pass the rest of the test.
    EXPECT_FALSE(sameBits(mesh.getNormals(), normals));
    mesh.flipNormals();
    EXPECT_TRUE(sameBits(mesh.getNormals(), normals));
    EXPECT_TRUE(sameBits(mesh.getInterleavedVertices(), interleaved));
    EXPECT_EQ(mesh.getIndices(), indices);
}

TEST(FlipNormalsTest, TriangleZeroOneTwoBecomesTwoOneZero)
{
    TestMesh mesh;
    mesh.addVertex(0, 0, 0), mesh.addNormal(0, 0, 1), mesh.addTexCoord(0, 0);
    mesh.addVertex(1, 0, 0), mesh.addNormal(0, 0, 1), mesh.addTexCoord(1, 0);
    mesh.addVertex(0, 1, 0), mesh.addNormal(0, 0, 1), mesh.addTexCoord(0, 1);
    mesh.addIndices(0, 1, 2);
    mesh.buildInterleaved();
    mesh.flipNormals();
    EXPECT_EQ(mesh.getIndices(), (std::vector<std::uint32_t>{2, 1, 0}));
    // the reversed triangle is counter-clockwise about the reversed normal
    const auto n = IndexedMesh::faceNormal(0, 1, 0, 1, 0, 0, 0, 0, 0);
    // The corners are those of indices 2, 1, 0. The edges (1,-1,0) and (0,-1,0) have the cross
    // product (0,0,-1).
    EXPECT_EQ(n, (std::array<float, 3>{0, 0, -1}));
    // Element 2 is the z component of the first vertex's normal.
    EXPECT_EQ(mesh.getNormals()[2], -1.0f);
}

// ---------------------------------------------------------------- rotateUpAxis

TEST(RotateUpAxisTest, ZToXMapsTheDocumentedPoints)
{
    TestMesh mesh;
    // The four texture coordinates all differ and lie on no axis, so a turn applied to them by
    // mistake would be seen.
    mesh.addVertex(0, 0, 1), mesh.addNormal(0, 0, 1), mesh.addTexCoord(0.125f, 0.375f);
    mesh.addVertex(1, 0, 0), mesh.addNormal(1, 0, 0), mesh.addTexCoord(0.625f, 0.875f);
    mesh.addIndices(0, 1, 0);
    mesh.addLineIndices(0, 1);
    mesh.buildInterleaved();
    mesh.rotateUpAxis(3, 1);
    // This turn takes (x, y, z) to (z, y, -x): (0,0,1) goes to (1,0,0), and (1,0,0) goes to
    // (0,0,-1).
    EXPECT_EQ(mesh.getVertices(), (std::vector<float>{1, 0, 0, 0, 0, -1}));
    EXPECT_EQ(mesh.getNormals(), (std::vector<float>{1, 0, 0, 0, 0, -1}));
    EXPECT_EQ(mesh.getTexCoords(), (std::vector<float>{0.125f, 0.375f, 0.625f, 0.875f}));
    EXPECT_EQ(mesh.getIndices(), (std::vector<std::uint32_t>{0, 1, 0}));
    EXPECT_EQ(mesh.getLineIndices(), (std::vector<std::uint32_t>{0, 1}));
    expectInterleavedMatches(mesh);
    // Exchanging the two axis numbers gives the inverse turn.
    mesh.rotateUpAxis(1, 3);
    EXPECT_EQ(mesh.getVertices(), (std::vector<float>{0, 0, 1, 1, 0, 0}));
    expectInterleavedMatches(mesh);
}

class RotateUpAxisRowTest : public ::testing::TestWithParam<AxisRow> {};

TEST_P(RotateUpAxisRowTest, TurnsBothCopiesAndItsInverseRestores)
{
    const AxisRow row = GetParam();
    TestMesh mesh;
    mesh.fillSquare();
    // The square lies in the plane z = 0 and says little about z, so a point with three different
    // coordinates is added. The records were already built by fillSquare and have to be built
    // again to include it.
    mesh.addVertex(1, 2, 3), mesh.addNormal(1, 2, 3), mesh.addTexCoord(0.5f, 0.25f);
    mesh.buildInterleaved();
    const auto vertices = mesh.getVertices();
    const auto normals = mesh.getNormals();
    const auto interleaved = mesh.getInterleavedVertices();
    mesh.rotateUpAxis(row.from, row.to);
    // vertex 4 is (1, 2, 3), with the same normal
    const std::vector<float> image(row.image.begin(), row.image.end());
    // Skips the square's 4 vertices of 3 floats each, leaving the added one.
    EXPECT_EQ(std::vector<float>(mesh.getVertices().begin() + 12, mesh.getVertices().end()), image);
    EXPECT_EQ(std::vector<float>(mesh.getNormals().begin() + 12, mesh.getNormals().end()), image);
    expectInterleavedMatches(mesh);
    mesh.rotateUpAxis(row.to, row.from);
    EXPECT_TRUE(sameBits(mesh.getVertices(), vertices));
    EXPECT_TRUE(sameBits(mesh.getNormals(), normals));
    EXPECT_TRUE(sameBits(mesh.getInterleavedVertices(), interleaved));
}

// A row holds the axis turned, the axis it lands on and the image of (1, 2, 3). From 1 to 2, x
// goes to y and y to -x while z stays, which gives (-2, 1, 3).
INSTANTIATE_TEST_SUITE_P(SixTurns, RotateUpAxisRowTest,
                         ::testing::Values(AxisRow{1, 2, {-2, 1, 3}}, AxisRow{1, 3, {-3, 2, 1}},
                                           AxisRow{2, 1, {2, -1, 3}}, AxisRow{2, 3, {1, -3, 2}},
                                           AxisRow{3, 1, {3, 2, -1}}, AxisRow{3, 2, {1, 3, -2}}),
                         [](const ::testing::TestParamInfo<AxisRow>& info) {
                             return "From" + std::to_string(info.param.from) + "To" + std::to_string(info.param.to);
                         });

TEST(RotateUpAxisTest, OtherPairsChangeNothing)
{
    TestMesh mesh;
    mesh.fillSquare();
    const auto vertices = mesh.getVertices();
    const auto interleaved = mesh.getInterleavedVertices();
    // One pair names the same axis twice and the others hold a number outside 1 to 3. The mesh is
    // not refilled between them, so each is checked against the same starting arrays.
    for (const auto& pair : {std::array<int, 2>{3, 3}, {0, 1}, {3, 4}, {7, 2}}) {
        mesh.rotateUpAxis(pair[0], pair[1]);
        EXPECT_TRUE(sameBits(mesh.getVertices(), vertices));
        EXPECT_TRUE(sameBits(mesh.getInterleavedVertices(), interleaved));
    }
}

// A rotation turns the cross product of two edges just as it turns the normals, so the index order
// can stay as it is. A mirror would need the winding reversed.
TEST(RotateUpAxisTest, KeepsWindingConsistentWithNormals)
{
    for (const int to : {1, 2}) {
        TestMesh turned;
        turned.fillSquare();
        turned.rotateUpAxis(3, to);
        const auto& v = turned.getVertices();
        const auto& n = turned.getNormals();
        const auto& idx = turned.getIndices();
        for (std::size_t t = 0; t < idx.size(); t += 3) {
            // a, b and c are vertex numbers; each is multiplied by 3 to reach its x coordinate in
            // the flat arrays.
            const std::uint32_t a = idx[t], b = idx[t + 1], c = idx[t + 2];
            const auto f = IndexedMesh::faceNormal(v[3 * a], v[3 * a + 1], v[3 * a + 2], v[3 * b], v[3 * b + 1],
                                                   v[3 * b + 2], v[3 * c], v[3 * c + 1], v[3 * c + 2]);
            // A positive product means that the normal computed from the winding and the stored
            // normal of the first corner point to the same side.
            EXPECT_GT(f[0] * n[3 * a] + f[1] * n[3 * a + 1] + f[2] * n[3 * a + 2], 0.0f) << "to " << to;
        }
    }
}

// ---------------------------------------------------------------- report helpers

TEST(MeshReportTest, UpAxisNames)
{
    EXPECT_STREQ(TestMesh::upAxisName(1), "X");
    EXPECT_STREQ(TestMesh::upAxisName(2), "Y");
    EXPECT_STREQ(TestMesh::upAxisName(3), "Z");
    // Numbers other than 1 and 2 are named Z, so the function has an answer for any int, negative
    // ones included.
    EXPECT_STREQ(TestMesh::upAxisName(0), "Z");
    EXPECT_STREQ(TestMesh::upAxisName(-1), "Z");
    EXPECT_STREQ(TestMesh::upAxisName(7), "Z");
}

TEST(MeshReportTest, CountsOfATriangleIndexArrayOf9720)
{
    TestMesh mesh;
    // Each call appends three indices, so 3240 calls make 9720. They all name vertex 0, since the
    // report goes by array lengths and not by what the indices refer to.
    for (std::uint32_t i = 0; i < 3240; ++i)
        mesh.addIndices(0, 0, 0);
    mesh.addVertex(0, 0, 0), mesh.addNormal(0, 0, 1), mesh.addTexCoord(0, 0);
    std::ostringstream out;
    mesh.printCounts(out);
    EXPECT_EQ(out.str(),
              "Triangle Count: 3240\n"
              "   Index Count: 9720\n"
              "  Vertex Count: 1\n"
              "  Normal Count: 1\n"
              "TexCoord Count: 1\n");
}

TEST(MeshReportTest, CountsUseIntegerDivision)
{
    TestMesh mesh;
    // The arrays are given different lengths on purpose: each count has to come from its own
    // array, and the line indices must not add to the triangles.
    mesh.addVertex(0, 0, 0);
    mesh.addVertex(1, 0, 0);
    mesh.addNormal(0, 0, 1);
    mesh.addTexCoord(0, 0);
    mesh.addTexCoord(1, 1);
    mesh.addIndices(0, 1, 0);
    mesh.addLineIndices(0, 1);
    EXPECT_EQ(mesh.getVertexCount(), 2u);
    EXPECT_EQ(mesh.getNormalCount(), 1u);
    EXPECT_EQ(mesh.getTexCoordCount(), 2u);
    EXPECT_EQ(mesh.getTriangleCount(), 1u);
}

// Arrays too large to build in a test: a length past 2^32 cut to 32 bits before the division
// would count 715827882 vertices for 2^31 of them.
TEST(MeshReportTest, CountsDivideTheFullLengthBeforeNarrowing)
{
    // elements is the length of an array, perItem how many of them make one item, and count the
    // expected result. countOf needs just the numbers, so no large array is allocated.
    struct Row {
        std::size_t elements, perItem;
        std::uint32_t count;
    };
    constexpr std::size_t two31 = std::size_t{1} << 31;
    constexpr std::uint32_t most = std::numeric_limits<std::uint32_t>::max();
    // The fourth row also depends on the order of steps: (2^32 + 5) / 3 is 1431655767, while the
    // length cut to 32 bits first would be 5 and give 1. The small rows check that a remainder is
    // dropped and that zero stays zero.
    const Row rows[] = {
        {3 * two31, 3, 0x80000000u},           // the vertices of 6 GiB of floats
        {3 * std::size_t{most}, 3, most},      // the largest count there is
        {2 * std::size_t{most} + 1, 2, most},  // a last texture coordinate half written
        {(std::size_t{1} << 32) + 5, 3, 1431655767u},
        {7, 3, 2},
        {0, 2, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TestMesh::countOf(row.elements, row.perItem), row.count) << row.elements << " / " << row.perItem;
}

TEST(MeshReportTest, LastCountLineFlushes)
{
    TestMesh mesh;
    mesh.fillSquare();
    CountingBuffer buf;
    std::ostream out(&buf);
    mesh.printCounts(out);
    // Flushing the stream reaches the buffer's sync, which it counts. At least one is required, so
    // flushing after every line would pass too.
    EXPECT_GE(buf.syncs, 1);
    const std::string text = buf.str();
    EXPECT_EQ(text,
              "Triangle Count: 2\n"
              "   Index Count: 6\n"
              "  Vertex Count: 4\n"
              "  Normal Count: 4\n"
              "TexCoord Count: 4\n");
    // every label is 16 characters ending in ": "
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // The line has to be long enough before the next check, because substr throws when its
        // start lies past the end.
        ASSERT_GE(line.size(), 16u);
        EXPECT_EQ(line.substr(14, 2), ": ") << line;
    }
}
