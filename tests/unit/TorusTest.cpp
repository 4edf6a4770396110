// Unit tests of the torus without GL: parameter rules, sizes, the
// documented vertices, triangles and edges of the viewer's torus, both builds,
// the up-axis turns, the in-place edits against the setters' rebuild rules,
// the geometric truths of the surface and the console report.
#include "Vectors.h"
#include "Torus.h"
#include "UpAxisTurns.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Vec = Vec3<double>;

// NaN compares false with every number, so a radius check written as "greater than 0" refuses it
// while one written as "at most 0" would let it through. The rows that use it tell these two
// apart.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Compares raw bytes instead of using ==, so 0 and -0 count as different and two equal NaN
// patterns as the same. The size test comes first because memcmp reads a.size() elements from
// both. An empty vector skips memcmp, since data() may then be null. The element type must be
// plain data without padding; the calls here pass floats.
template <typename T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// The whole mesh of two shapes is identical, bit for bit.
::testing::AssertionResult sameMesh(const IndexedMesh& a, const IndexedMesh& b)
{
    // The first difference found is the one reported. The interleaved records come last, so a
    // failure there says that the separate arrays agree and just the interleaved copy is out of
    // step.
    if (!sameBits(a.getVertices(), b.getVertices()))
        return ::testing::AssertionFailure() << "vertices differ";
    if (!sameBits(a.getNormals(), b.getNormals()))
        return ::testing::AssertionFailure() << "normals differ";
    if (!sameBits(a.getTexCoords(), b.getTexCoords()))
        return ::testing::AssertionFailure() << "texture coordinates differ";
    // Indices are integers, so == is already exact and needs no comparison of bytes.
    if (a.getIndices() != b.getIndices())
        return ::testing::AssertionFailure() << "indices differ";
    if (a.getLineIndices() != b.getLineIndices())
        return ::testing::AssertionFailure() << "line indices differ";
    if (!sameBits(a.getInterleavedVertices(), b.getInterleavedVertices()))
        return ::testing::AssertionFailure() << "interleaved records differ";
    return ::testing::AssertionSuccess();
}

// Every interleaved record equals the separate arrays, bit for bit.
::testing::AssertionResult interleavedMatches(const IndexedMesh& mesh)
{
    const auto& v = mesh.getVertices();
    const auto& n = mesh.getNormals();
    const auto& t = mesh.getTexCoords();
    const auto& iv = mesh.getInterleavedVertices();
    // The sizes must be settled before the loop, which indexes all four arrays by the vertex count
    // taken from the positions. A vertex has 3 position, 3 normal and 2 texture floats, so 8 in
    // its record: 5187 position floats make 1729 vertices, 13832 interleaved floats and 3458
    // texture floats.
    if (iv.size() != v.size() / 3 * 8 || n.size() != v.size() || t.size() != v.size() / 3 * 2)
        return ::testing::AssertionFailure() << "sizes " << v.size() << ' ' << n.size() << ' ' << t.size() << ' '
                                             << iv.size();
    for (std::size_t k = 0; 3 * k < v.size(); ++k) {
        // Record k starts at float 8 * k: floats 0 to 2 are the position, 3 to 5 the normal, 6 and
        // 7 the texture coordinate. At 4 bytes each that is the stride of 32 which
        // expectWellFormed asks for.
        if (std::memcmp(&iv[8 * k], &v[3 * k], 3 * sizeof(float)) != 0)
            return ::testing::AssertionFailure() << "position of record " << k;
        if (std::memcmp(&iv[8 * k + 3], &n[3 * k], 3 * sizeof(float)) != 0)
            return ::testing::AssertionFailure() << "normal of record " << k;
        if (std::memcmp(&iv[8 * k + 6], &t[2 * k], 2 * sizeof(float)) != 0)
            return ::testing::AssertionFailure() << "texture coordinate of record " << k;
    }
    return ::testing::AssertionSuccess();
}

// Sizes of both builds, every index a vertex, nothing not finite.
void expectWellFormed(const Torus& torus)
{
    const std::size_t S = static_cast<std::size_t>(torus.getSectorCount());
    const std::size_t D = static_cast<std::size_t>(torus.getSideCount());
    // The smooth grid shares vertices between quads but repeats the first ring and the first
    // sector at the seam, where the texture coordinate has to be 1 instead of 0. The flat build
    // shares nothing, because each quad needs its own normal. For 90 sectors and 18 sides that is
    // 19 * 91 = 1729 against 4 * 18 * 90 = 6480.
    const std::size_t vertexCount = torus.getSmooth() ? (D + 1) * (S + 1) : 4 * D * S;
    EXPECT_EQ(torus.getVertices().size(), 3 * vertexCount);
    EXPECT_EQ(torus.getNormals().size(), 3 * vertexCount);
    EXPECT_EQ(torus.getTexCoords().size(), 2 * vertexCount);
    EXPECT_EQ(torus.getInterleavedVertices().size(), 8 * vertexCount);
    // Both builds have D * S quads, each with two triangles (6 indices) and two line segments (4
    // indices), so these two sizes do not depend on the shading.
    EXPECT_EQ(torus.getIndices().size(), 6 * D * S);
    EXPECT_EQ(torus.getLineIndices().size(), 4 * D * S);
    EXPECT_EQ(torus.getVertexCount(), vertexCount);
    EXPECT_EQ(torus.getNormalCount(), vertexCount);
    EXPECT_EQ(torus.getTexCoordCount(), vertexCount);
    EXPECT_EQ(torus.getIndexCount(), 6 * D * S);
    EXPECT_EQ(torus.getTriangleCount(), 2 * D * S);
    EXPECT_EQ(torus.getInterleavedStride(), 32);

    // ASSERT stops at the first bad element instead of printing thousands. A fatal failure leaves
    // just this helper, though: the calling test carries on with its next statement.
    for (const std::uint32_t i : torus.getIndices())
        ASSERT_LT(i, vertexCount);
    for (const std::uint32_t i : torus.getLineIndices())
        ASSERT_LT(i, vertexCount);
    // Dividing by the length of a zero-area face's normal would leave NaN here, which the horn
    // torus test relies on this loop to notice.
    for (const float f : torus.getInterleavedVertices())
        ASSERT_TRUE(std::isfinite(f));
    for (const float f : torus.getVertices())
        ASSERT_TRUE(std::isfinite(f));
    for (const float f : torus.getNormals())
        ASSERT_TRUE(std::isfinite(f));
    for (const float f : torus.getTexCoords()) {
        ASSERT_TRUE(std::isfinite(f));
        // Both texture coordinates are counter quotients from 0 / count to count / count, so the
        // two ends of the range are reached exactly and no tolerance is needed.
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(interleavedMatches(torus));
}

// Widening float to double loses nothing, so tests may compare the result exactly and still be
// comparing the stored floats. k must be below the vertex count; nothing here checks it.
Vec vertexAt(const IndexedMesh& mesh, std::uint32_t k)
{
    const auto& v = mesh.getVertices();
    return {v[3 * k], v[3 * k + 1], v[3 * k + 2]};
}

Vec normalAt(const IndexedMesh& mesh, std::uint32_t k)
{
    const auto& n = mesh.getNormals();
    return {n[3 * k], n[3 * k + 1], n[3 * k + 2]};
}

// Stays in float, unlike positions and normals, so that an expected value computed as a float
// quotient can be compared with ==.
std::array<float, 2> texAt(const IndexedMesh& mesh, std::uint32_t k)
{
    const auto& t = mesh.getTexCoords();
    return {t[2 * k], t[2 * k + 1]};
}

// The offset of p from the nearest point of the tube's centre circle, for a
// torus whose axis of symmetry is `axis` (1..3).
Vec offsetFromCentreCircle(const Vec& p, int axis, double R)
{
    // Dropping the part along the axis and stretching the rest to length R gives the nearest point
    // of the circle. With axis 3 and R = 1, p = (1.5, 0, 0.5) has the nearest point (1, 0, 0) and
    // the offset (0.5, 0, 0.5). A point on the axis itself has length 0 and no nearest point, so
    // the callers use tori whose minor radius is smaller than the major one.
    Vec radial = p;
    radial[axis - 1] = 0;
    const double length = norm(radial);
    return sub(p, scale(radial, R / length));
}

// The offset of the centroid of `corners` from the nearest point of the mesh's
// own centre polygon: the chord between the centre-circle points of the corners'
// sector angles (a face spans two sectors). On a coarse mesh the chord, not the
// circle, is what the face lies around.
Vec offsetFromCentreChord(const std::vector<Vec>& corners, int axis, double R)
{
    // Why the chord matters, with 3 sectors, 3 sides, R = 1 and r = 0.5: the outer quad lies
    // between two rings of radius 1.25, and its middle is 1.25 * cos 60° = 0.625 from the axis.
    // Measured from the circle at 1 that looks like 0.375 inwards; measured from the chord, whose
    // middle is at 0.5, it is 0.125 outwards, as it should be.
    Vec centroid{0, 0, 0};
    for (const Vec& p : corners)
        centroid = add(centroid, p);
    centroid = scale(centroid, 1.0 / static_cast<double>(corners.size()));
    // centre-circle points of the corners; keep the two farthest apart
    std::vector<Vec> centres;
    // Subtracting a corner's offset from the corner gives its point on the centre circle. Corners
    // at the same sector angle land on the same point up to rounding.
    for (const Vec& p : corners)
        centres.push_back(sub(p, offsetFromCentreCircle(p, axis, R)));
    // The points form two groups, one for each sector angle, so the one farthest from the first
    // lies in the other group. Testing for inequality instead would be misled by rounding within a
    // group.
    Vec c0 = centres[0], c1 = centres[0];
    for (const Vec& c : centres)
        if (norm(sub(c, c0)) > norm(sub(c1, c0)))
            c1 = c;
    const Vec chord = sub(c1, c0);
    const double length2 = dot(chord, chord);
    // t is the place of the centroid's foot along the chord, 0 at c0 and 1 at c1. If all corners
    // share one sector angle the chord has no length; t is then 0 and the offset is taken from c0
    // without dividing by zero.
    double t = length2 > 0 ? dot(sub(centroid, c0), chord) / length2 : 0.0;
    // Keeps the foot between the two ends, so that the distance is to the segment and not to the
    // endless line through it.
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return sub(centroid, add(c0, scale(chord, t)));
}

// The tolerance is absolute and applies to each component by itself, not to the distance between
// the points. EXPECT is used so that one call can report all three components.
void expectNear(const Vec& a, const Vec& b, double tolerance, const char* what)
{
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(a[c], b[c], tolerance) << what << " component " << c;
}

// Unit normals pointing away from the centre circle; counter-clockwise triangles
// seen from outside. Needs sideCount >= 3 (with 2 the tube is a flat annulus).
void expectGeometricTruths(const Torus& torus)
{
    const int axis = torus.getUpAxis();
    const double R = torus.getMajorRadius();
    const double r = torus.getMinorRadius();
    const std::uint32_t vertexCount = torus.getVertexCount();
    for (std::uint32_t k = 0; k < vertexCount; ++k) {
        const Vec n = normalAt(torus, k);
        // Float rounding is all that may separate the length from 1. The tests below would accept
        // a somewhat longer or shorter normal, as they look at signs or allow 1e-4.
        ASSERT_NEAR(norm(n), 1.0, 1e-5) << "normal " << k;
        const Vec offset = offsetFromCentreCircle(vertexAt(torus, k), axis, R);
        // The tolerance grows with R + r, the largest distance from the axis, because the rounding
        // error of a float grows with its size.
        if (torus.getSmooth()) {
            // the smooth normal is the direction from the centre circle to the vertex
            ASSERT_NEAR(norm(offset), r, 1e-5 * (R + r)) << "vertex " << k;
            // The offset was just shown to have length r, so dividing it by r gives the unit
            // direction that the normal must equal.
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(n[c], offset[c] / r, 1e-4) << "normal " << k;
        }
    }
    if (!torus.getSmooth()) {
        // one normal per quad, pointing away from the centre circle at the quad's middle
        for (std::uint32_t b = 0; b < vertexCount; b += 4) {
            // Exact equality is right here: the four corners carry one and the same face normal,
            // not four separately computed ones.
            for (std::uint32_t q = 0; q < 4; ++q) {
                ASSERT_EQ(normalAt(torus, b + q), normalAt(torus, b)) << "quad " << b / 4;
            }
            const Vec offset = offsetFromCentreChord(
                {vertexAt(torus, b), vertexAt(torus, b + 1), vertexAt(torus, b + 2), vertexAt(torus, b + 3)}, axis, R);
            // Just the sign is tested. A face normal is perpendicular to its quad and need not be
            // parallel to the offset of the quad's middle.
            ASSERT_GT(dot(normalAt(torus, b), offset), 0.0) << "quad " << b / 4;
        }
    }
    const auto& idx = torus.getIndices();
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        const Vec a = vertexAt(torus, idx[t]), b = vertexAt(torus, idx[t + 1]), c = vertexAt(torus, idx[t + 2]);
        // This cross product points towards a viewer who sees a, b, c counter-clockwise, and its
        // length is twice the triangle's area. Swapping two corners reverses it, which makes the
        // signs below a test of winding.
        const Vec m = cross(sub(b, a), sub(c, a));
        // Comes before the sign tests because a triangle without area gives a zero vector, which
        // would fail them with a message about winding.
        ASSERT_GT(norm(m), 0.0) << "triangle " << t / 3 << " is degenerate";
        const Vec normalSum =
            add(add(normalAt(torus, idx[t]), normalAt(torus, idx[t + 1])), normalAt(torus, idx[t + 2]));
        // The sum is left unnormalised since its sign is all that counts. Using all three corners
        // suits the smooth build, where the normals differ from corner to corner.
        ASSERT_GT(dot(m, normalSum), 0.0) << "triangle " << t / 3 << " winds against its normals";
        // This test does not use the stored normals. A mesh with both its normals and its winding
        // reversed passes the check above and fails here.
        ASSERT_GT(dot(m, offsetFromCentreChord({a, b, c}, axis, R)), 0.0)
            << "triangle " << t / 3 << " is clockwise seen from outside";
    }
}

// The printed report of a torus.
std::string reportOf(const Torus& torus)
{
    // Goes through the overload that takes a stream, so it leaves standard output alone. The test
    // of the overload without arguments compares what it captures with this text.
    std::ostringstream out;
    torus.printReport(out);
    return out.str();
}

}  // namespace

// ---------------------------------------------------------------- parameter rules and sizes

struct ParameterRow {
    // Becomes the last part of the test's name, so it must be unique within the table and made of
    // letters, digits and underscores.
    const char* name;
    // The rows fill the fields by position: first the six constructor arguments, then what must be
    // stored, then the sizes. A field moved or added here changes the meaning of each row.
    float majorRadius, minorRadius;
    int sectorCount, sideCount;
    bool smooth;
    int upAxis;
    // stored values
    float storedMajor, storedMinor;
    // There is no stored counterpart for smooth, because that flag is kept as given. A count below
    // its limit is raised, to 3 sectors or 2 sides, and an axis outside 1 to 3 becomes 3.
    int storedSectors, storedSides, storedUp;
    // sizes
    std::uint32_t vertexCount, triangleCount;
};

// Holds no state of its own. Both tests below run once for each of the 12 rows, so a new row
// covers the constructor and set() together.
class TorusParameterTest : public ::testing::TestWithParam<ParameterRow> {};

TEST_P(TorusParameterTest, ConstructorStoresTheLimitedValuesAndBuildsTheSizes)
{
    const ParameterRow& row = GetParam();
    const Torus torus(row.majorRadius, row.minorRadius, row.sectorCount, row.sideCount, row.smooth, row.upAxis);
    EXPECT_EQ(torus.getMajorRadius(), row.storedMajor);
    EXPECT_EQ(torus.getMinorRadius(), row.storedMinor);
    EXPECT_EQ(torus.getSectorCount(), row.storedSectors);
    EXPECT_EQ(torus.getSideCount(), row.storedSides);
    EXPECT_EQ(torus.getSmooth(), row.smooth);
    EXPECT_EQ(torus.getUpAxis(), row.storedUp);
    EXPECT_EQ(torus.getVertexCount(), row.vertexCount);
    EXPECT_EQ(torus.getTriangleCount(), row.triangleCount);
    // A triangle has 3 indices, and the 4 line indices of a quad are 2 for each of its two
    // triangles, so both products hold for the smooth and the flat build alike.
    EXPECT_EQ(torus.getIndexCount(), 3 * row.triangleCount);
    EXPECT_EQ(torus.getLineIndices().size(), 2u * row.triangleCount);
    EXPECT_EQ(torus.getInterleavedVertices().size(), 8u * row.vertexCount);
    expectWellFormed(torus);
}

TEST_P(TorusParameterTest, SetAppliesTheSameRules)
{
    const ParameterRow& row = GetParam();
    // The start differs from the rows in its shading, so set() has to change that flag in each of
    // them. Its radii of 1 and 0.5 are deliberate: set() keeps the current radius when the new one
    // is refused, and the two KeepDefaults rows expect exactly 1 and 0.5. Other starting radii
    // would break those rows.
    Torus torus(1.0f, 0.5f, 10, 5, !row.smooth, 2);
    torus.set(row.majorRadius, row.minorRadius, row.sectorCount, row.sideCount, row.smooth, row.upAxis);
    EXPECT_EQ(torus.getMajorRadius(), row.storedMajor);
    EXPECT_EQ(torus.getMinorRadius(), row.storedMinor);
    EXPECT_EQ(torus.getSectorCount(), row.storedSectors);
    EXPECT_EQ(torus.getSideCount(), row.storedSides);
    EXPECT_EQ(torus.getSmooth(), row.smooth);
    EXPECT_EQ(torus.getUpAxis(), row.storedUp);
    EXPECT_EQ(torus.getVertexCount(), row.vertexCount);
    EXPECT_EQ(torus.getTriangleCount(), row.triangleCount);
    expectWellFormed(torus);
    // the same mesh as a torus constructed with these values
    EXPECT_TRUE(sameMesh(torus, Torus(row.storedMajor, row.storedMinor, row.storedSectors, row.storedSides,
                                      row.smooth, row.storedUp)));
}

// The sizes follow from the stored counts, not the given ones. BelowLimitsSmooth passes 2 and 1,
// stores 3 sectors and 2 sides, and so has 3 * 4 = 12 vertices and 2 * 2 * 3 = 12 triangles.
// INT_MIN has no positive counterpart in int, so the limit must not be applied by negating.
// SelfIntersectingFlatY shows that a minor radius above the major one is accepted.
INSTANTIATE_TEST_SUITE_P(
    Rows, TorusParameterTest,
    ::testing::Values(
        ParameterRow{"ViewerSmooth", 1, 0.5f, 90, 18, true, 3, 1, 0.5f, 90, 18, 3, 1729, 3240},
        ParameterRow{"ViewerFlat", 1, 0.5f, 90, 18, false, 3, 1, 0.5f, 90, 18, 3, 6480, 3240},
        ParameterRow{"BelowLimitsSmooth", 2, 0.25f, 2, 1, true, 7, 2, 0.25f, 3, 2, 3, 12, 12},
        ParameterRow{"BelowLimitsFlat", 2, 0.25f, 2, 1, false, 7, 2, 0.25f, 3, 2, 3, 24, 12},
        ParameterRow{"AtLimitsFlatX", 1, 0.5f, 3, 2, false, 1, 1, 0.5f, 3, 2, 1, 24, 12},
        ParameterRow{"ZeroAndNegativeCounts", 1.5f, 0.75f, 0, -4, true, 0, 1.5f, 0.75f, 3, 2, 3, 12, 12},
        ParameterRow{"MostNegativeCounts", 1, 0.5f, INT_MIN, INT_MIN, false, -1, 1, 0.5f, 3, 2, 3, 24, 12},
        ParameterRow{"UpAxisFourBecomesZ", 1, 0.5f, 4, 3, true, 4, 1, 0.5f, 4, 3, 3, 20, 24},
        ParameterRow{"SelfIntersectingFlatY", 0.5f, 1, 100, 40, false, 2, 0.5f, 1, 100, 40, 2, 16000, 8000},
        ParameterRow{"SmoothY", 5, 1, 4, 3, true, 2, 5, 1, 4, 3, 2, 20, 24},
        ParameterRow{"NonPositiveRadiiKeepDefaults", 0, -2, 12, 6, true, 3, 1, 0.5f, 12, 6, 3, 91, 144},
        ParameterRow{"NaNRadiiKeepDefaults", kNaN, kNaN, 12, 6, false, 1, 1, 0.5f, 12, 6, 1, 288, 144}),
    [](const ::testing::TestParamInfo<ParameterRow>& info) { return std::string(info.param.name); });

// Many tests below write Torus() or {} and count on these values. A changed default would move
// them all, and this test names the cause.
TEST(TorusConstructorTest, DefaultArgumentsAreTheViewersTorus)
{
    const Torus torus;
    EXPECT_EQ(torus.getMajorRadius(), 1.0f);
    EXPECT_EQ(torus.getMinorRadius(), 0.5f);
    EXPECT_EQ(torus.getSectorCount(), 90);
    EXPECT_EQ(torus.getSideCount(), 18);
    EXPECT_TRUE(torus.getSmooth());
    EXPECT_EQ(torus.getUpAxis(), 3);
    EXPECT_TRUE(sameMesh(torus, Torus(1.0f, 0.5f, 90, 18, true, 3)));
}

// A radius that is not positive (zero, negative, NaN, minus infinity) keeps the one the torus
// has: the defaults for the constructor, the current radii for set(). One table for both.
TEST(TorusRadiiTest, ARadiusThatIsNotPositiveKeepsTheOneTheTorusHas)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        // The same input needs two sets of results because the fallback differs: for the
        // constructor it is the default radius, for set() the radius in place.
        float major, minor;
        float keptMajor, keptMinor;  // by the constructor, from the defaults 1 and 0.5
        float setMajor, setMinor;    // by set() on a torus of 2 and 0.25
    };
    // Each radius is judged alone. {-2, 0.3} keeps the old major radius but takes the new minor
    // one, and {1.5, -0} does the reverse: -0 is not greater than 0, so the minor radius stays at
    // 0.5 in the constructor and at 0.25 in set().
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, 0.5f, 2.0f, 0.25f},     {-3.0f, -1.0f, 1.0f, 0.5f, 2.0f, 0.25f},
        {-2.0f, 0.3f, 1.0f, 0.3f, 2.0f, 0.3f},     {1.5f, -0.0f, 1.5f, 0.5f, 1.5f, 0.25f},
        {kNaN, kNaN, 1.0f, 0.5f, 2.0f, 0.25f},     {-inf, 0.5f, 1.0f, 0.5f, 2.0f, 0.5f},
    };
    for (const Case& c : cases) {
        const Torus made(c.major, c.minor, 12, 6, true, 3);
        EXPECT_EQ(made.getMajorRadius(), c.keptMajor) << c.major;
        EXPECT_EQ(made.getMinorRadius(), c.keptMinor) << c.minor;
        expectWellFormed(made);
        // Comparing the mesh as well shows that the kept radius was used to build the surface and
        // not merely returned by the getter.
        EXPECT_TRUE(sameMesh(made, Torus(c.keptMajor, c.keptMinor, 12, 6, true, 3)));

        // Starts from radii other than the defaults, so a set() that fell back to 1 and 0.5
        // instead of the current radii would be noticed.
        Torus changed(2.0f, 0.25f, 10, 4, true, 3);
        changed.set(c.major, c.minor, 1, 0, false, 9);
        EXPECT_EQ(changed.getMajorRadius(), c.setMajor) << c.major;
        EXPECT_EQ(changed.getMinorRadius(), c.setMinor) << c.minor;
        // the counts rise to their minimums and an unknown axis is Z, in the same call
        EXPECT_EQ(changed.getSectorCount(), 3);
        EXPECT_EQ(changed.getSideCount(), 2);
        EXPECT_FALSE(changed.getSmooth());
        EXPECT_EQ(changed.getUpAxis(), 3);
        EXPECT_TRUE(sameMesh(changed, Torus(c.setMajor, c.setMinor, 3, 2, false, 3)));
    }
}

TEST(TorusConstructorTest, TinyPositiveRadiiAreStored)
{
    // The smallest float above zero. It is stored unchanged, so the rule is strictly "greater than
    // 0" with no small threshold in between.
    const float tiny = std::numeric_limits<float>::denorm_min();
    const Torus torus(0.001f, 0.0001f, 8, 4);
    EXPECT_EQ(torus.getMajorRadius(), 0.001f);
    EXPECT_EQ(torus.getMinorRadius(), 0.0001f);
    expectWellFormed(torus);
    Torus t2(1.0f, 0.5f, 3, 2);
    t2.setMajorRadius(tiny);
    EXPECT_EQ(t2.getMajorRadius(), tiny);
}

// ---------------------------------------------------------------- the viewer's torus, smooth

class ViewerTorusTest : public ::testing::Test {
protected:
    // The test framework makes a new fixture for each test, so a test that edited this torus would
    // not affect the others.
    Torus torus{1.0f, 0.5f, 90, 18, true, 3};
};

// Written as plain numbers on purpose: expectWellFormed derives its sizes from the counts, whereas
// these stay fixed. 1729 is 19 * 91; times 3, 2 and 8 it gives 5187, 3458 and 13832. The 18 * 90 =
// 1620 quads give 9720 indices, 3240 triangles and 6480 line indices.
TEST_F(ViewerTorusTest, Sizes)
{
    EXPECT_EQ(torus.getVertexCount(), 1729u);
    EXPECT_EQ(torus.getNormalCount(), 1729u);
    EXPECT_EQ(torus.getTexCoordCount(), 1729u);
    EXPECT_EQ(torus.getVertices().size(), 5187u);
    EXPECT_EQ(torus.getNormals().size(), 5187u);
    EXPECT_EQ(torus.getTexCoords().size(), 3458u);
    EXPECT_EQ(torus.getInterleavedVertices().size(), 13832u);
    EXPECT_EQ(torus.getIndexCount(), 9720u);
    EXPECT_EQ(torus.getTriangleCount(), 3240u);
    EXPECT_EQ(torus.getLineIndices().size(), 6480u);
    expectWellFormed(torus);
}

TEST_F(ViewerTorusTest, VertexZeroIsOnTheInnerEquatorAtPlusX)
{
    const Vec p = vertexAt(torus, 0);
    // Exact, because the cosine of the float nearest to pi rounds to -1 and -0.5 + 1 has no
    // rounding error. The sector angle is 0, so y is exactly 0 as well.
    EXPECT_EQ(p[0], 0.5);
    EXPECT_EQ(p[1], 0.0);
    // The float used for pi is slightly too large, so its sine is about -8.7e-8 and z about
    // -4.4e-8, not 0. Hence a tolerance here and not for x and y.
    EXPECT_NEAR(p[2], 0.0, 1e-7);
    expectNear(normalAt(torus, 0), {-1, 0, 0}, 1e-6, "normal 0");
    EXPECT_EQ(texAt(torus, 0), (std::array<float, 2>{0, 0}));
}

TEST_F(ViewerTorusTest, VertexOfRingNineIsOnTheOuterEquator)
{
    // A ring holds 91 vertices, 90 sectors and the repeated one, so ring 9 starts at 819. Its
    // angle is pi - 9 * (2 pi / 18) = 0, the outside of the tube, where x is 1 + 0.5.
    const std::uint32_t k = 9 * 91;
    expectNear(vertexAt(torus, k), {1.5, 0, 0}, 1e-6, "position 819");
    expectNear(normalAt(torus, k), {1, 0, 0}, 1e-6, "normal 819");
    EXPECT_EQ(texAt(torus, k), (std::array<float, 2>{0.0f, 9.0f / 18.0f}));
}

// With 18 sides the rings are 20 degrees apart and step from 100 to 80, missing the top at 90.
// With 4 sides they are 90 degrees apart. A ring of 4 sectors has 5 vertices, so the vertex at
// ring i and sector j is i * 5 + j.
TEST(TorusGridTest, TopBottomAndPlusYOfTheTube)
{
    // 18 sides put no ring exactly on the top; 4 sides and 4 sectors do
    const Torus four(1.0f, 0.5f, 4, 4);
    // ring 1: phi = pi / 2, the top; ring 3: phi = -pi / 2, the bottom (sector 0 at +X)
    expectNear(vertexAt(four, 1 * 5), {1, 0, 0.5}, 1e-6, "top");
    expectNear(normalAt(four, 1 * 5), {0, 0, 1}, 1e-6, "top normal");
    expectNear(vertexAt(four, 3 * 5), {1, 0, -0.5}, 1e-6, "bottom");
    expectNear(normalAt(four, 3 * 5), {0, 0, -1}, 1e-6, "bottom normal");
    // sector 1 at +Y on the outer equator (ring 2)
    expectNear(vertexAt(four, 2 * 5 + 1), {0, 1.5, 0}, 1e-6, "+Y outer");
    expectNear(normalAt(four, 2 * 5 + 1), {0, 1, 0}, 1e-6, "+Y outer normal");
}

// Vertex 90 ends ring 0, 1638 = 18 * 91 starts the last ring, and 1728 is the last vertex. The
// positions agree within a tolerance because the sine and cosine of the float nearest to 2 pi are
// not exactly those of 0. The texture coordinates are exact, since 90 / 90 and 18 / 18 are 1.
TEST_F(ViewerTorusTest, SeamVerticesRepeatVertexZeroWithOtherTexture)
{
    expectNear(vertexAt(torus, 90), vertexAt(torus, 0), 1e-6, "vertex 90");
    expectNear(normalAt(torus, 90), normalAt(torus, 0), 1e-6, "normal 90");
    EXPECT_EQ(texAt(torus, 90), (std::array<float, 2>{1, 0}));
    expectNear(vertexAt(torus, 1638), vertexAt(torus, 0), 1e-6, "vertex 1638");
    expectNear(normalAt(torus, 1638), normalAt(torus, 0), 1e-6, "normal 1638");
    EXPECT_EQ(texAt(torus, 1638), (std::array<float, 2>{0, 1}));
    EXPECT_EQ(texAt(torus, 1728), (std::array<float, 2>{1, 1}));
}

TEST_F(ViewerTorusTest, TextureCoordinatesAreTheCounterQuotients)
{
    for (int i = 0; i <= 18; ++i) {
        for (int j = 0; j <= 90; ++j) {
            const auto k = static_cast<std::uint32_t>(i * 91 + j);
            // Compared exactly, so the build has to divide the counter by the count. Adding up a
            // step of 1 / 90, or multiplying by it, could round differently for some j.
            const std::array<float, 2> expected{static_cast<float>(j) / 90.0f, static_cast<float>(i) / 18.0f};
            ASSERT_EQ(texAt(torus, k), expected) << "ring " << i << " sector " << j;
        }
    }
}

// Checks the shape of the surface in double precision with a tolerance, so it holds however the
// sums are grouped. The bit-exact tests further down fix the grouping. If those fail and this one
// passes, the torus still has its shape but its bytes have changed.
TEST_F(ViewerTorusTest, PositionsAndNormalsFollowTheFormula)
{
    const float sectorStep = 6.2831855f / 90.0f;
    const float sideStep = 6.2831855f / 18.0f;
    for (int i = 0; i <= 18; ++i) {
        // The tube angle starts at pi and falls, so ring 0 lies on the inner equator and the rings
        // pass over the top to the outer equator at ring 9. Counting upwards instead would reverse
        // the winding of the triangles.
        const float phi = 3.1415927f - static_cast<float>(i) * sideStep;
        const double xy = 0.5 * std::cos(static_cast<double>(phi));
        const double z = 0.5 * std::sin(static_cast<double>(phi));
        for (int j = 0; j <= 90; ++j) {
            const float theta = static_cast<float>(j) * sectorStep;
            const double c = std::cos(static_cast<double>(theta)), s = std::sin(static_cast<double>(theta));
            const auto k = static_cast<std::uint32_t>(i * 91 + j);
            const Vec p = vertexAt(torus, k), n = normalAt(torus, k);
            ASSERT_NEAR(p[0], (xy + 1.0) * c, 1e-6) << k;
            ASSERT_NEAR(p[1], (xy + 1.0) * s, 1e-6) << k;
            ASSERT_NEAR(p[2], z, 1e-6) << k;
            // The normal is the offset from the centre circle divided by the minor radius. With
            // 0.5 that is a factor of 2, and the major radius drops out.
            ASSERT_NEAR(n[0], 2.0 * xy * c, 1e-6) << k;
            ASSERT_NEAR(n[1], 2.0 * xy * s, 1e-6) << k;
            ASSERT_NEAR(n[2], 2.0 * z, 1e-6) << k;
        }
    }
}

// The torus's formulas written out in 32-bit floats: sine and cosine of the float
// angle, rounded to float; the sums of products in the order the builds evaluate
// them. These pin that order bit for bit: every exported file and every picture is
// made of these floats, so an algebraic rewrite that regroups a sum changes the
// bytes the programs write although the torus looks the same, and fails here first.
namespace {
// The angle is a float, but the cosine is taken in double and rounded once at the end. The float
// version of std::cos may differ in the last bit, which would be enough to fail the comparisons
// below.
float cosOf(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }
float sinOf(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }

// Needs Z as the up axis, because a turn reorders and negates the components after these formulas
// have been applied.
void expectSmoothBitExact(const Torus& torus)
{
    ASSERT_EQ(torus.getUpAxis(), 3);
    const int S = torus.getSectorCount(), D = torus.getSideCount();
    const float R = torus.getMajorRadius(), r = torus.getMinorRadius();
    const float sectorStep = 6.2831855f / static_cast<float>(S);
    const float sideStep = 6.2831855f / static_cast<float>(D);
    // The normals are multiplied by the reciprocal and not divided by r. For most radii, 0.3 for
    // instance, the two can differ in the last bit.
    const float invR = 1.0f / r;
    const auto& v = torus.getVertices();
    const auto& n = torus.getNormals();
    const auto& t = torus.getTexCoords();
    std::size_t k = 0;
    for (int i = 0; i <= D; ++i) {
        const float phi = 3.1415927f - static_cast<float>(i) * sideStep;
        const float xy = r * cosOf(phi);
        const float z = r * sinOf(phi);
        for (int j = 0; j <= S; ++j, ++k) {
            const float theta = static_cast<float>(j) * sectorStep;
            // The position sums are written as two products, not as (xy + R) * cos, because the
            // factored form rounds at another point. The flat build does use the factored form, so
            // positions of the two builds agree within a tolerance and not bit for bit.
            const float expected[8] = {xy * cosOf(theta) + R * cosOf(theta),
                                       R * sinOf(theta) + xy * sinOf(theta),
                                       z,
                                       xy * cosOf(theta) * invR,
                                       xy * sinOf(theta) * invR,
                                       z * invR,
                                       static_cast<float>(j) / static_cast<float>(S),
                                       static_cast<float>(i) / static_cast<float>(D)};
            const float actual[8] = {v[3 * k], v[3 * k + 1], v[3 * k + 2], n[3 * k],
                                     n[3 * k + 1], n[3 * k + 2], t[2 * k], t[2 * k + 1]};
            // Compares all 8 floats as bytes, so even a zero with the wrong sign fails.
            ASSERT_EQ(std::memcmp(expected, actual, sizeof expected), 0) << "ring " << i << " sector " << j;
        }
    }
    // The loops visit (D + 1) * (S + 1) vertices. If the torus had more, the surplus would have
    // gone unchecked without this line.
    ASSERT_EQ(k, torus.getVertexCount());
}

void expectFlatBitExact(const Torus& torus)
{
    ASSERT_EQ(torus.getUpAxis(), 3);
    const int S = torus.getSectorCount(), D = torus.getSideCount();
    const float R = torus.getMajorRadius(), r = torus.getMinorRadius();
    const float sectorStep = 6.2831855f / static_cast<float>(S);
    const float sideStep = 6.2831855f / static_cast<float>(D);
    // One corner of the flat mesh: position, then texture coordinate. The ring radius is summed
    // once and then multiplied by sine and cosine, unlike in the smooth formulas above. No normal
    // is returned; EveryQuadCarriesFaceNormalOfACB checks those bit for bit.
    auto point = [&](int i, int j) {
        const float phi = 3.1415927f - static_cast<float>(i) * sideStep;
        const float ring = cosOf(phi) * r + R;
        const float theta = static_cast<float>(j) * sectorStep;
        return std::array<float, 5>{cosOf(theta) * ring, sinOf(theta) * ring, sinOf(phi) * r,
                                    static_cast<float>(j) / static_cast<float>(S),
                                    static_cast<float>(i) / static_cast<float>(D)};
    };
    const auto& v = torus.getVertices();
    const auto& t = torus.getTexCoords();
    std::size_t k = 0;
    for (int i = 0; i < D; ++i) {
        for (int j = 0; j < S; ++j) {
            // The corner order is part of what is tested: this sector on ring i and on ring i + 1,
            // then the next sector on both rings. The triangle indices 0, 1, 2 and 2, 1, 3 depend
            // on it for their winding.
            for (const auto& corner : {point(i, j), point(i + 1, j), point(i, j + 1), point(i + 1, j + 1)}) {
                const float actual[5] = {v[3 * k], v[3 * k + 1], v[3 * k + 2], t[2 * k], t[2 * k + 1]};
                ASSERT_EQ(std::memcmp(corner.data(), actual, sizeof actual), 0) << "quad " << k / 4;
                ++k;
            }
        }
    }
    ASSERT_EQ(k, torus.getVertexCount());
}
}  // namespace

// The viewer's minor radius of 0.5 has the exact reciprocal 2, so by itself it could not tell a
// division from a multiplication by the reciprocal. The radii 0.3 and 0.7 have no exact
// reciprocal, and the counts 7 and 5 give angle steps and quotients that are rounded.
TEST(TorusFormulaTest, SmoothBuildEvaluatesInTheFormulasFloatOrderBitForBit)
{
    expectSmoothBitExact(Torus());
    expectSmoothBitExact(Torus(2.0f, 0.3f, 7, 5, true, 3));
    expectSmoothBitExact(Torus(0.75f, 0.7f, 100, 25, true, 3));
}

// Uses the same three sizes as the smooth test, spelled out in full because the default arguments
// would give a smooth torus.
TEST(TorusFormulaTest, FlatBuildEvaluatesInTheFormulasFloatOrderBitForBit)
{
    expectFlatBitExact(Torus(1.0f, 0.5f, 90, 18, false, 3));
    expectFlatBitExact(Torus(2.0f, 0.3f, 7, 5, false, 3));
    expectFlatBitExact(Torus(0.75f, 0.7f, 100, 25, false, 3));
}

// The last quad is at ring 17 and sector 89, so its first vertex is 17 * 91 + 89 = 1636 and the
// one below it 1727. The index list therefore ends at 1728, the last vertex.
TEST_F(ViewerTorusTest, FirstAndLastTriangles)
{
    const auto& idx = torus.getIndices();
    ASSERT_EQ(idx.size(), 9720u);
    EXPECT_EQ(std::vector<std::uint32_t>(idx.begin(), idx.begin() + 6),
              (std::vector<std::uint32_t>{0, 91, 1, 1, 91, 92}));
    EXPECT_EQ(std::vector<std::uint32_t>(idx.end() - 6, idx.end()),
              (std::vector<std::uint32_t>{1636, 1727, 1637, 1637, 1727, 1728}));
}

TEST_F(ViewerTorusTest, EdgeSegments)
{
    const auto& lines = torus.getLineIndices();
    ASSERT_EQ(lines.size(), 6480u);
    EXPECT_EQ(std::vector<std::uint32_t>(lines.begin(), lines.begin() + 4), (std::vector<std::uint32_t>{0, 91, 0, 1}));
    EXPECT_EQ(std::vector<std::uint32_t>(lines.end() - 4, lines.end()),
              (std::vector<std::uint32_t>{1636, 1727, 1636, 1637}));
    // no segment starts on ring 18 or sector 90
    for (std::size_t e = 0; e < lines.size(); e += 2) {
        // Dividing by 91 gives the ring and the remainder the sector of a segment's first vertex.
        // Ring 18 and sector 90 repeat ring 0 and sector 0, so segments running along them would
        // draw the same edges twice.
        ASSERT_LT(lines[e] / 91, 18u);
        ASSERT_LT(lines[e] % 91, 90u);
    }
}

TEST_F(ViewerTorusTest, EveryQuadFollowsTheIndexPattern)
{
    const auto& idx = torus.getIndices();
    const auto& lines = torus.getLineIndices();
    std::size_t q = 0;
    for (std::uint32_t i = 0; i < 18; ++i) {
        for (std::uint32_t j = 0; j < 90; ++j, ++q) {
            // k2 is the same sector one ring further. The two triangles share the diagonal from k2
            // to k1 + 1, which is left out of the line indices, so the drawn edges show quads and
            // not triangles.
            const std::uint32_t k1 = i * 91 + j, k2 = k1 + 91;
            ASSERT_EQ(std::vector<std::uint32_t>(idx.begin() + 6 * q, idx.begin() + 6 * q + 6),
                      (std::vector<std::uint32_t>{k1, k2, k1 + 1, k1 + 1, k2, k2 + 1}));
            ASSERT_EQ(std::vector<std::uint32_t>(lines.begin() + 4 * q, lines.begin() + 4 * q + 4),
                      (std::vector<std::uint32_t>{k1, k2, k1, k1 + 1}));
        }
    }
}

TEST_F(ViewerTorusTest, GeometricTruths) { expectGeometricTruths(torus); }

// ---------------------------------------------------------------- the flat build

TEST(TorusFlatTest, SetSmoothFalseOnTheViewersTorus)
{
    // The vertex count goes from 1729 to 6480 while the triangle, index and line counts stay as
    // they were: the same quads are drawn, without shared corners.
    Torus torus;
    torus.setSmooth(false);
    EXPECT_FALSE(torus.getSmooth());
    EXPECT_EQ(torus.getVertexCount(), 6480u);
    EXPECT_EQ(torus.getTriangleCount(), 3240u);
    EXPECT_EQ(torus.getIndexCount(), 9720u);
    EXPECT_EQ(torus.getLineIndices().size(), 6480u);
    expectWellFormed(torus);
    EXPECT_TRUE(sameMesh(torus, Torus(1.0f, 0.5f, 90, 18, false, 3)));

    const auto& idx = torus.getIndices();
    EXPECT_EQ(std::vector<std::uint32_t>(idx.begin(), idx.begin() + 6), (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3}));
    const auto& lines = torus.getLineIndices();
    EXPECT_EQ(std::vector<std::uint32_t>(lines.begin(), lines.begin() + 4), (std::vector<std::uint32_t>{0, 1, 0, 2}));

    // corners A = P(0, 0), C = P(1, 0), B = P(0, 1), D' = P(1, 1), as in the smooth grid
    const Torus smooth;
    // A tolerance is needed because the two builds group their sums differently. The texture
    // coordinates below are the same quotients in both, so they must match exactly.
    expectNear(vertexAt(torus, 0), vertexAt(smooth, 0), 1e-6, "A");
    expectNear(vertexAt(torus, 1), vertexAt(smooth, 91), 1e-6, "C");
    expectNear(vertexAt(torus, 2), vertexAt(smooth, 1), 1e-6, "B");
    expectNear(vertexAt(torus, 3), vertexAt(smooth, 92), 1e-6, "D'");
    EXPECT_EQ(texAt(torus, 0), texAt(smooth, 0));
    EXPECT_EQ(texAt(torus, 1), texAt(smooth, 91));
    EXPECT_EQ(texAt(torus, 2), texAt(smooth, 1));
    EXPECT_EQ(texAt(torus, 3), texAt(smooth, 92));

    const Vec n = normalAt(torus, 0);
    for (std::uint32_t k = 1; k < 4; ++k)
        EXPECT_EQ(normalAt(torus, k), n);
    // Quad 0 lies between tube angles 180 and 160 degrees, on the inner wall just above the
    // equator. Its outward normal therefore leans towards the axis, which is -x at this sector,
    // and upwards.
    EXPECT_LT(n[0], 0.0);
    EXPECT_GT(n[2], 0.0);
    EXPECT_NEAR(norm(n), 1.0, 1e-6);
}

TEST(TorusFlatTest, EveryQuadCarriesFaceNormalOfACB)
{
    for (const Torus& torus : {Torus(1.0f, 0.5f, 90, 18, false, 3), Torus(2.0f, 0.3f, 5, 3, false, 3)}) {
        const auto& v = torus.getVertices();
        const auto& n = torus.getNormals();
        const auto& idx = torus.getIndices();
        const auto& lines = torus.getLineIndices();
        for (std::uint32_t b = 0; b < torus.getVertexCount(); b += 4) {
            // vertices b, b+1, b+2 are A, C, B
            const auto f = IndexedMesh::faceNormal(v[3 * b], v[3 * b + 1], v[3 * b + 2], v[3 * b + 3], v[3 * b + 4],
                                                   v[3 * b + 5], v[3 * b + 6], v[3 * b + 7], v[3 * b + 8]);
            // The bytes match because faceNormal gets the stored floats with the corners in the
            // order A, C, B. Another order starting from a different corner could change the
            // rounding, and swapping two corners would reverse the normal.
            for (std::uint32_t q = 0; q < 4; ++q)
                for (std::uint32_t c = 0; c < 3; ++c)
                    ASSERT_EQ(std::memcmp(&n[3 * (b + q) + c], &f[c], sizeof(float)), 0) << "quad " << b / 4;
            const std::size_t quad = b / 4;
            ASSERT_EQ(std::vector<std::uint32_t>(idx.begin() + 6 * quad, idx.begin() + 6 * quad + 6),
                      (std::vector<std::uint32_t>{b, b + 1, b + 2, b + 2, b + 1, b + 3}));
            ASSERT_EQ(std::vector<std::uint32_t>(lines.begin() + 4 * quad, lines.begin() + 4 * quad + 4),
                      (std::vector<std::uint32_t>{b, b + 1, b, b + 2}));
            // the second triangle B, C, D' has the same normal up to rounding
            const std::uint32_t B = b + 2, C = b + 1, D = b + 3;
            // A to B and C to D' are parallel chords, so the four corners lie in one plane and
            // both triangles face the same way. The other three corners bring other rounding
            // errors, hence the tolerance.
            const auto g = IndexedMesh::faceNormal(v[3 * B], v[3 * B + 1], v[3 * B + 2], v[3 * C], v[3 * C + 1],
                                                   v[3 * C + 2], v[3 * D], v[3 * D + 1], v[3 * D + 2]);
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(g[c], f[c], 1e-4) << "quad " << quad;
        }
    }
}

// Compares the flat mesh with the smooth one of equal size, corner by corner. With 7 sectors a
// smooth ring has 8 vertices, so the quad at ring i and sector j has the corners k, k + 8, k + 1
// and k + 9, where k = i * 8 + j.
TEST(TorusFlatTest, QuadsFollowTheGridOrder)
{
    const Torus flat(1.5f, 0.4f, 7, 5, false, 3);
    const Torus smooth(1.5f, 0.4f, 7, 5, true, 3);
    std::uint32_t b = 0;
    for (std::uint32_t i = 0; i < 5; ++i) {
        for (std::uint32_t j = 0; j < 7; ++j, b += 4) {
            const std::uint32_t k = i * 8 + j;
            const std::uint32_t corners[4] = {k, k + 8, k + 1, k + 9};  // A, C, B, D'
            for (std::uint32_t q = 0; q < 4; ++q) {
                expectNear(vertexAt(flat, b + q), vertexAt(smooth, corners[q]), 1e-6, "corner");
                EXPECT_EQ(texAt(flat, b + q), texAt(smooth, corners[q]));
            }
        }
    }
}

TEST(TorusFlatTest, HornTorusHasZeroNormalsWhereQuadsDegenerate)
{
    // R == r: the inner equator collapses onto the axis, so A == B in ring 0's quads
    const Torus horn(0.5f, 0.5f, 6, 4, false, 3);
    expectWellFormed(horn);
    // The ring radius is -1 * 0.5 + 0.5 = 0, so A and B coincide and the triangle A, C, B has no
    // area. Its normal must then be the zero vector, not the NaN that dividing by a zero length
    // would give.
    EXPECT_EQ(normalAt(horn, 0), (Vec{0, 0, 0}));
    // The smooth normals come from the angles and not from the faces, so they stay finite here
    // too. Neither torus goes through expectGeometricTruths, which would divide by the zero
    // distance of these vertices from the axis.
    const Torus smoothHorn(0.5f, 0.5f, 6, 4, true, 3);
    expectWellFormed(smoothHorn);
}

// ---------------------------------------------------------------- geometric truths for several rows

struct GeometryRow {
    // Unlike ParameterRow it lists no expected values, because the checks derive them from the
    // torus itself. A row needs a minor radius below the major one and at least 3 sides for those
    // checks to make sense.
    const char* name;
    float majorRadius, minorRadius;
    int sectorCount, sideCount;
    bool smooth;
    int upAxis;
};

class TorusGeometryTest : public ::testing::TestWithParam<GeometryRow> {};

TEST_P(TorusGeometryTest, NormalsAndWindingPointOutwards)
{
    const GeometryRow& row = GetParam();
    const Torus torus(row.majorRadius, row.minorRadius, row.sectorCount, row.sideCount, row.smooth, row.upAxis);
    expectWellFormed(torus);
    expectGeometricTruths(torus);
}

TEST_P(TorusGeometryTest, TurnedByEveryUpAxisAndFlippedTwice)
{
    const GeometryRow& row = GetParam();
    Torus torus(row.majorRadius, row.minorRadius, row.sectorCount, row.sideCount, row.smooth, row.upAxis);
    // Begun from Y, as in ThinFlatY, this order passes through all six turns. Begun from Z it
    // never goes from Y to X, and begun from X its first call changes nothing. The mesh is not
    // rebuilt in between, so the turns build on one another.
    for (const int axis : {1, 2, 3, 1, 3, 2}) {
        torus.setUpAxis(axis);
        EXPECT_EQ(torus.getUpAxis(), axis);
        EXPECT_TRUE(interleavedMatches(torus));
        expectGeometricTruths(torus);
    }
    // One flip would point the normals inwards and fail the geometric checks, so they are made
    // again after the second flip.
    torus.flipNormals();
    torus.flipNormals();
    expectGeometricTruths(torus);
}

// Covers both shadings on all three axes, from the coarsest mesh the checks allow, 3 by 3, to a
// tube of radius 0.9 that leaves an inner radius of just 0.1.
INSTANTIATE_TEST_SUITE_P(Rows, TorusGeometryTest,
                         ::testing::Values(GeometryRow{"ViewerSmooth", 1, 0.5f, 90, 18, true, 3},
                                           GeometryRow{"ViewerFlat", 1, 0.5f, 90, 18, false, 3},
                                           GeometryRow{"CoarseSmooth", 1, 0.5f, 3, 3, true, 3},
                                           GeometryRow{"CoarseFlat", 1, 0.5f, 3, 3, false, 3},
                                           GeometryRow{"ThinSmoothX", 2, 0.25f, 12, 8, true, 1},
                                           GeometryRow{"ThinFlatY", 2, 0.25f, 12, 8, false, 2},
                                           GeometryRow{"FatSmoothY", 1, 0.9f, 40, 25, true, 2},
                                           GeometryRow{"OddFlatX", 3, 1, 7, 5, false, 1}),
                         [](const ::testing::TestParamInfo<GeometryRow>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- up axis

TEST(TorusUpAxisTest, ConstructedWithXTurnsEveryPositionAndNormal)
{
    // The turn from Z to X takes (x, y, z) to (z, y, -x): the top direction (0, 0, 1) becomes (1,
    // 0, 0), and vertex 819 at about (1.5, 0, 0) moves to (0, 0, -1.5). Floats are merely moved
    // and negated, never recalculated, so the comparison can be exact.
    const Torus z(1.0f, 0.5f, 90, 18, true, 3);
    const Torus x(1.0f, 0.5f, 90, 18, true, 1);
    ASSERT_EQ(x.getVertexCount(), z.getVertexCount());
    for (std::uint32_t k = 0; k < z.getVertexCount(); ++k) {
        const Vec p = vertexAt(z, k), n = normalAt(z, k);
        ASSERT_EQ(vertexAt(x, k), (Vec{p[2], p[1], -p[0]})) << k;
        ASSERT_EQ(normalAt(x, k), (Vec{n[2], n[1], -n[0]})) << k;
    }
    // The turn is a rotation and not a mirroring, so the winding stays right and the indices need
    // no change. Texture coordinates do not depend on direction at all.
    EXPECT_TRUE(sameBits(x.getTexCoords(), z.getTexCoords()));
    EXPECT_EQ(x.getIndices(), z.getIndices());
    EXPECT_EQ(x.getLineIndices(), z.getLineIndices());
    EXPECT_TRUE(interleavedMatches(x));
    EXPECT_NE(reportOf(x).find("       Up Axis: X\n"), std::string::npos);
}

TEST(TorusUpAxisTest, ConstructedWithYIsXZMinusY)
{
    // The turn from Z to Y takes (x, y, z) to (x, z, -y), so (0, 0, 1) becomes (0, 1, 0). The
    // minus sign keeps it a rotation; without it the mesh would be mirrored and its triangles
    // would turn inside out.
    const Torus z(1.0f, 0.5f, 20, 6, false, 3);
    const Torus y(1.0f, 0.5f, 20, 6, false, 2);
    for (std::uint32_t k = 0; k < z.getVertexCount(); ++k) {
        const Vec p = vertexAt(z, k);
        ASSERT_EQ(vertexAt(y, k), (Vec{p[0], p[2], -p[1]})) << k;
    }
    EXPECT_TRUE(interleavedMatches(y));
    EXPECT_NE(reportOf(y).find("       Up Axis: Y\n"), std::string::npos);
}

TEST(TorusUpAxisTest, EqualOrOutOfRangeAxisChangesNothing)
{
    Torus torus;
    const Torus before;
    // The torus has Z as its up axis, so 3 is the equal case and the other four values lie outside
    // 1 to 3.
    for (const int axis : {3, 0, 4, -1, 100}) {
        torus.setUpAxis(axis);
        EXPECT_EQ(torus.getUpAxis(), 3);
        EXPECT_TRUE(sameMesh(torus, before)) << axis;
    }
}

TEST(TorusUpAxisTest, RotateUpAxisIsPublicAndRecordsNoAxis)
{
    Torus torus;
    const Torus builtWithX(1.0f, 0.5f, 90, 18, true, 1);
    // Turns the arrays without touching the stored axis, which is what a rebuild goes by. After
    // this call the mesh lies along X while getUpAxis still says Z, so the next rebuilding setter
    // would bring the mesh back to Z up.
    torus.rotateUpAxis(3, 1);
    EXPECT_EQ(torus.getUpAxis(), 3);
    EXPECT_TRUE(sameMesh(torus, builtWithX));
}

using TurnRow = UpAxisTurn;

// Each row names a turn by the axis it starts from and the one it ends at. The test runs both
// shadings for it, so a failure of the smooth build can hide that of the flat one when an ASSERT
// stops the test.
class TorusTurnTest : public ::testing::TestWithParam<TurnRow> {};

TEST_P(TorusTurnTest, SetUpAxisTurnsAndItsInverseRestores)
{
    const TurnRow row = GetParam();
    for (const bool smooth : {true, false}) {
        Torus torus(1.25f, 0.5f, 16, 7, smooth, row.from);
        const Torus original(1.25f, 0.5f, 16, 7, smooth, row.from);
        torus.setUpAxis(row.to);
        EXPECT_EQ(torus.getUpAxis(), row.to);
        EXPECT_TRUE(interleavedMatches(torus));
        for (std::uint32_t k = 0; k < torus.getVertexCount(); ++k) {
            const Vec p = vertexAt(original, k), n = normalAt(original, k);
            // The expected point comes from the single-point function, so this ties the turn of
            // the whole mesh to it. The casts back to float lose nothing, as the doubles were made
            // from floats.
            const auto tp = IndexedMesh::rotateAxisPoint(row.from, row.to, static_cast<float>(p[0]),
                                                         static_cast<float>(p[1]), static_cast<float>(p[2]));
            const auto tn = IndexedMesh::rotateAxisPoint(row.from, row.to, static_cast<float>(n[0]),
                                                         static_cast<float>(n[1]), static_cast<float>(n[2]));
            ASSERT_EQ(vertexAt(torus, k), (Vec{tp[0], tp[1], tp[2]})) << k;
            ASSERT_EQ(normalAt(torus, k), (Vec{tn[0], tn[1], tn[2]})) << k;
        }
        // These arrays are outside a turn's reach. The comparison with the original after the
        // return trip could not tell whether they had been changed and changed back.
        EXPECT_TRUE(sameBits(torus.getTexCoords(), original.getTexCoords()));
        EXPECT_EQ(torus.getIndices(), original.getIndices());
        torus.setUpAxis(row.from);
        EXPECT_EQ(torus.getUpAxis(), row.from);
        // Bit-for-bit equality after going there and back holds because a turn swaps and negates
        // components without rounding.
        EXPECT_TRUE(sameMesh(torus, original));
    }
}

// Takes its rows from the shared table of turns and their names from turnName, so a turn added to
// that table is tested here without further edits.
INSTANTIATE_TEST_SUITE_P(SixTurns, TorusTurnTest, ::testing::ValuesIn(kUpAxisTurns),
                         [](const ::testing::TestParamInfo<TurnRow>& info) { return turnName(info.param); });

// setUpAxis turns the mesh from where it is, so the result depends on the way taken. The point (1,
// 0, 0.5) goes by way of X to (0, 0.5, -1), while a build with Y up puts it at (1, 0.5, 0). Both
// are the same torus, one rotated about Y against the other.
TEST(TorusUpAxisTest, XThenYDiffersFromBuiltWithYUntilARebuild)
{
    const Torus z(1.0f, 0.5f, 30, 9, true, 3);
    Torus turned(1.0f, 0.5f, 30, 9, true, 3);
    turned.setUpAxis(1);
    turned.setUpAxis(2);
    const Torus builtY(1.0f, 0.5f, 30, 9, true, 2);
    for (std::uint32_t k = 0; k < z.getVertexCount(); ++k) {
        const Vec p = vertexAt(z, k);
        ASSERT_EQ(vertexAt(turned, k), (Vec{-p[1], p[2], -p[0]})) << k;
        ASSERT_EQ(vertexAt(builtY, k), (Vec{p[0], p[2], -p[1]})) << k;
    }
    // both have their axis of symmetry along Y: every normal lies off it the same way
    expectGeometricTruths(turned);
    // a rebuild re-applies the stored axis from Z up
    turned.setSectorCount(31);
    // The rebuild kept the axis but not the path to it: the mesh is the one a constructor with Y
    // up makes, without a trace of the turn by way of X.
    EXPECT_EQ(turned.getUpAxis(), 2);
    EXPECT_TRUE(sameMesh(turned, Torus(1.0f, 0.5f, 31, 9, true, 2)));
}

// A turn edits the normals in place and so keeps their reversed sign. Flipping and turning may be
// done in either order with the same bits, whereas a setter that rebuilds would lose the flip.
TEST(TorusUpAxisTest, SetUpAxisKeepsAnEarlierFlip)
{
    Torus torus(1.0f, 0.5f, 12, 6, false, 3);
    torus.flipNormals();
    torus.setUpAxis(2);
    Torus expected(1.0f, 0.5f, 12, 6, false, 2);
    expected.flipNormals();
    EXPECT_TRUE(sameMesh(torus, expected));
}

// ---------------------------------------------------------------- in-place edits keep the interleaved copy

TEST(TorusEditTest, FlipNormalsTwiceRestoresBitForBit)
{
    for (const bool smooth : {true, false}) {
        Torus torus(1.0f, 0.5f, 90, 18, smooth, 2);
        const Torus original(1.0f, 0.5f, 90, 18, smooth, 2);
        torus.flipNormals();
        EXPECT_TRUE(interleavedMatches(torus));
        // Without these two checks a flipNormals that did nothing would pass the test, since doing
        // nothing twice also restores the mesh.
        EXPECT_FALSE(sameBits(torus.getNormals(), original.getNormals()));
        EXPECT_FALSE(sameBits(torus.getInterleavedVertices(), original.getInterleavedVertices()));
        EXPECT_TRUE(sameBits(torus.getVertices(), original.getVertices()));
        EXPECT_TRUE(sameBits(torus.getTexCoords(), original.getTexCoords()));
        EXPECT_EQ(torus.getLineIndices(), original.getLineIndices());
        // every normal negated, every triangle reversed
        for (std::size_t i = 0; i < torus.getNormals().size(); ++i) {
            // Compared as bytes because a component of 0 must become -0, which == would not tell
            // from 0.
            const float negated = -original.getNormals()[i];
            ASSERT_EQ(std::memcmp(&torus.getNormals()[i], &negated, sizeof(float)), 0) << i;
        }
        for (std::size_t t = 0; t < torus.getIndices().size(); t += 3) {
            // The first and third index change places and the middle one stays, so 0, 91, 1
            // becomes 1, 91, 0. That reverses the winding in step with the normals. A line has no
            // facing side, so the line indices are left alone.
            ASSERT_EQ(torus.getIndices()[t], original.getIndices()[t + 2]);
            ASSERT_EQ(torus.getIndices()[t + 1], original.getIndices()[t + 1]);
            ASSERT_EQ(torus.getIndices()[t + 2], original.getIndices()[t]);
        }
        torus.flipNormals();
        EXPECT_TRUE(sameMesh(torus, original));
    }
}

TEST(TorusEditTest, FlippedTrianglesStillAgreeWithTheirNormals)
{
    // expectGeometricTruths cannot be used on a torus flipped once, because it demands outward
    // normals. The same cross product is therefore tested here with the sign for the outside
    // reversed.
    Torus torus(1.0f, 0.5f, 10, 6, true, 3);
    torus.flipNormals();
    const auto& idx = torus.getIndices();
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        const Vec a = vertexAt(torus, idx[t]), b = vertexAt(torus, idx[t + 1]), c = vertexAt(torus, idx[t + 2]);
        const Vec m = cross(sub(b, a), sub(c, a));
        // now inward: against the centre-circle offset, along the (flipped) normals
        ASSERT_LT(dot(m, offsetFromCentreChord({a, b, c}, 3, 1.0)), 0.0);
        ASSERT_GT(dot(m, normalAt(torus, idx[t])), 0.0);
    }
}

// Mixes edits that change the arrays in place, flips and turns, with setters that rebuild. The
// first kind has to patch the interleaved copy itself, the second fills it anew. Each setter gets
// a value other than the current one, since an equal value would be ignored and prove nothing. The
// label says after which step the copy went wrong.
TEST(TorusEditTest, InterleavedEqualsSeparateArraysAfterEveryEdit)
{
    Torus torus(1.0f, 0.5f, 24, 10, true, 3);
    EXPECT_TRUE(interleavedMatches(torus)) << "build";
    torus.flipNormals();
    EXPECT_TRUE(interleavedMatches(torus)) << "flip";
    torus.setUpAxis(2);
    EXPECT_TRUE(interleavedMatches(torus)) << "Z to Y";
    torus.flipNormals();
    EXPECT_TRUE(interleavedMatches(torus)) << "flip back";
    torus.setUpAxis(1);
    EXPECT_TRUE(interleavedMatches(torus)) << "Y to X";
    torus.setSmooth(false);
    EXPECT_TRUE(interleavedMatches(torus)) << "flat rebuild";
    torus.flipNormals();
    EXPECT_TRUE(interleavedMatches(torus)) << "flip flat";
    torus.setUpAxis(3);
    EXPECT_TRUE(interleavedMatches(torus)) << "X to Z";
    torus.setSideCount(5);
    EXPECT_TRUE(interleavedMatches(torus)) << "side count";
    torus.setSectorCount(7);
    EXPECT_TRUE(interleavedMatches(torus)) << "sector count";
    torus.setMajorRadius(2.0f);
    EXPECT_TRUE(interleavedMatches(torus)) << "major radius";
    torus.setMinorRadius(0.75f);
    EXPECT_TRUE(interleavedMatches(torus)) << "minor radius";
    torus.set(1.0f, 0.5f, 3, 2, true, 1);
    EXPECT_TRUE(interleavedMatches(torus)) << "set";
    expectWellFormed(torus);
}

// ---------------------------------------------------------------- setter rules

// A setter that finds nothing to do must leave even an earlier flipNormals in place.
struct IgnoredCase {
    // Also serves as the test's name, so it must be unique and hold just letters, digits and
    // underscores.
    const char* what;
    Torus start;
    // Calls one setter with the value that start already has. If start changes, the value in the
    // call has to change with it, or the case would ask for a rebuild.
    std::function<void(Torus&)> call;
};

class TorusIgnoredSetter : public ::testing::TestWithParam<IgnoredCase> {};

TEST_P(TorusIgnoredSetter, LeavesTheMeshAsItWas)
{
    Torus torus = GetParam().start;
    // The flip is the marker: a rebuild would produce fresh, unflipped normals, so a setter that
    // rebuilds with equal values cannot pass unnoticed.
    torus.flipNormals();
    const Torus before = torus;
    GetParam().call(torus);
    EXPECT_TRUE(sameMesh(torus, before));
    // Proves that the marker shows. If flipping left the mesh as it was, the check above would
    // pass for a rebuilding setter too.
    EXPECT_FALSE(sameMesh(torus, GetParam().start));
}

// Gives a mesh that no constructor call with Y up produces. As a starting point it reveals a
// needless rebuild by the positions as well, not just by the lost flip.
Torus turnedXThenY()
{
    Torus torus;
    torus.setUpAxis(1);
    torus.setUpAxis(2);  // (-y, z, -x), unlike a build with Y up
    return torus;
}

// The start {} is the default torus, so 90, 18, 1, 0.5 and true are its current values. sameFlat
// starts from a flat torus, as passing false to the default one would rebuild it.
INSTANTIATE_TEST_SUITE_P(
    Calls, TorusIgnoredSetter,
    ::testing::Values(IgnoredCase{"sameSectors", {}, [](Torus& t) { t.setSectorCount(90); }},
                      IgnoredCase{"sameSides", {}, [](Torus& t) { t.setSideCount(18); }},
                      IgnoredCase{"sameMajor", {}, [](Torus& t) { t.setMajorRadius(1.0f); }},
                      IgnoredCase{"sameMinor", {}, [](Torus& t) { t.setMinorRadius(0.5f); }},
                      IgnoredCase{"sameSmooth", {}, [](Torus& t) { t.setSmooth(true); }},
                      IgnoredCase{"sameFlat", {1.0f, 0.5f, 12, 6, false, 1}, [](Torus& t) { t.setSmooth(false); }},
                      IgnoredCase{"sameSectorsAfterTwoTurns", turnedXThenY(), [](Torus& t) { t.setSectorCount(90); }}),
    [](const ::testing::TestParamInfo<IgnoredCase>& info) { return info.param.what; });

// A setter with a new value rebuilds from scratch: the result is the torus
// constructed with the stored value, and an earlier flipNormals is gone.
struct RebuildCase {
    const char* what;
    Torus start;
    std::function<void(Torus&)> call;
    // Given as a complete torus and not as a single value, so both the mesh and the printed report
    // can be compared with it.
    Torus expected;
};

class TorusRebuildingSetter : public ::testing::TestWithParam<RebuildCase> {};

TEST_P(TorusRebuildingSetter, BuildsTheTorusOfTheStoredValue)
{
    Torus torus = GetParam().start;
    // Makes the rebuild visible even where the stored value ends up as before. With
    // sectorsBelowLimit the count is 3 before and after, and the vanished flip is the one sign
    // that the mesh was built again.
    torus.flipNormals();
    GetParam().call(torus);
    const Torus& expected = GetParam().expected;
    EXPECT_TRUE(sameMesh(torus, expected));
    // The report shows the stored radii, counts, shading and axis, which the mesh comparison does
    // not read directly.
    EXPECT_EQ(reportOf(torus), reportOf(expected));
}

// Takes and returns a torus by value, so a case in the table can be written as one expression,
// which a call to setUpAxis alone does not allow.
Torus turnedToX(Torus torus)
{
    torus.setUpAxis(1);
    return torus;
}

constexpr float kInf = std::numeric_limits<float>::infinity();

// A refused radius still differs from the current one, so the setter rebuilds with the radius it
// keeps. That is why majorNegative and the cases like it expect {}: the default torus with the
// flip gone. NaN differs from any value, itself included, and so leads to a rebuild as well.
INSTANTIATE_TEST_SUITE_P(
    Calls, TorusRebuildingSetter,
    ::testing::Values(
        // compared before the limit: 2 differs from 3, so the torus rebuilds with 3 again
        RebuildCase{"sectorsBelowLimit", {1.0f, 0.5f, 3, 18, true, 3}, [](Torus& t) { t.setSectorCount(2); },
                    {1.0f, 0.5f, 3, 18, true, 3}},
        RebuildCase{"sectorsNegative", {1.0f, 0.5f, 3, 18, true, 3}, [](Torus& t) { t.setSectorCount(-7); },
                    {1.0f, 0.5f, 3, 18, true, 3}},
        RebuildCase{"sidesBelowLimit", {1.0f, 0.5f, 9, 2, false, 3}, [](Torus& t) { t.setSideCount(1); },
                    {1.0f, 0.5f, 9, 2, false, 3}},
        RebuildCase{"sectors40", {}, [](Torus& t) { t.setSectorCount(40); }, {1.0f, 0.5f, 40, 18, true, 3}},
        RebuildCase{"sides11", {1.0f, 0.5f, 40, 18, true, 3}, [](Torus& t) { t.setSideCount(11); },
                    {1.0f, 0.5f, 40, 11, true, 3}},
        RebuildCase{"major2_5", {}, [](Torus& t) { t.setMajorRadius(2.5f); }, {2.5f, 0.5f}},
        RebuildCase{"minor0_125", {2.5f, 0.5f}, [](Torus& t) { t.setMinorRadius(0.125f); }, {2.5f, 0.125f}},
        RebuildCase{"majorNegative", {}, [](Torus& t) { t.setMajorRadius(-1.0f); }, {}},
        RebuildCase{"majorZero", {}, [](Torus& t) { t.setMajorRadius(0.0f); }, {}},
        RebuildCase{"majorNegativeZero", {}, [](Torus& t) { t.setMajorRadius(-0.0f); }, {}},
        RebuildCase{"majorNaN", {}, [](Torus& t) { t.setMajorRadius(kNaN); }, {}},
        RebuildCase{"majorMinusInfinity", {}, [](Torus& t) { t.setMajorRadius(-kInf); }, {}},
        RebuildCase{"minorNegative", {}, [](Torus& t) { t.setMinorRadius(-1.0f); }, {}},
        RebuildCase{"minorZero", {}, [](Torus& t) { t.setMinorRadius(0.0f); }, {}},
        RebuildCase{"minorNegativeZero", {}, [](Torus& t) { t.setMinorRadius(-0.0f); }, {}},
        RebuildCase{"minorNaN", {}, [](Torus& t) { t.setMinorRadius(kNaN); }, {}},
        RebuildCase{"minorMinusInfinity", {}, [](Torus& t) { t.setMinorRadius(-kInf); }, {}},
        RebuildCase{"flat", {1.0f, 0.5f, 12, 6, true, 1}, [](Torus& t) { t.setSmooth(false); },
                    {1.0f, 0.5f, 12, 6, false, 1}},
        RebuildCase{"smooth", {1.0f, 0.5f, 12, 6, false, 1}, [](Torus& t) { t.setSmooth(true); },
                    {1.0f, 0.5f, 12, 6, true, 1}},
        // a rebuild keeps the axis chosen by setUpAxis and turns the fresh mesh to it
        RebuildCase{"keepsUpAxis", turnedToX({1.0f, 0.5f, 12, 6, true, 3}), [](Torus& t) { t.setSideCount(8); },
                    {1.0f, 0.5f, 12, 8, true, 1}}),
    [](const ::testing::TestParamInfo<RebuildCase>& info) { return info.param.what; });

// All six values equal the current ones and yet the flip disappears, unlike with the single
// setters. In the second half the stored axis is already 2 and setUpAxis(2) would do nothing, but
// set() starts again from Z up and drops the detour by way of X.
TEST(TorusSetterTest, SetAlwaysRebuilds)
{
    Torus torus;
    torus.flipNormals();
    torus.set(1.0f, 0.5f, 90, 18, true, 3);
    EXPECT_TRUE(sameMesh(torus, Torus()));

    torus.setUpAxis(1);
    torus.setUpAxis(2);
    torus.set(1.0f, 0.5f, 90, 18, true, 2);
    EXPECT_TRUE(sameMesh(torus, Torus(1.0f, 0.5f, 90, 18, true, 2)));
}

TEST(TorusSetterTest, BuildsCanBeCalledDirectly)
{
    Torus torus(1.0f, 0.5f, 8, 4, true, 2);
    // The mesh is now flat while getSmooth still says true, so expectWellFormed cannot be used
    // here: it chooses the expected sizes by that flag. The stored axis is applied by a direct
    // build as well, which is why the result equals a torus constructed with axis 2.
    torus.buildFlat();  // the flag is not changed by a direct build
    EXPECT_TRUE(torus.getSmooth());
    EXPECT_EQ(torus.getVertexCount(), 4u * 8u * 4u);
    EXPECT_TRUE(sameMesh(torus, Torus(1.0f, 0.5f, 8, 4, false, 2)));
    torus.buildSmooth();
    EXPECT_TRUE(sameMesh(torus, Torus(1.0f, 0.5f, 8, 4, true, 2)));
    // A build that appended to the arrays of the one before would double each size and fail the
    // comparison.
    torus.buildSmooth();  // repeated builds start from empty arrays
    EXPECT_TRUE(sameMesh(torus, Torus(1.0f, 0.5f, 8, 4, true, 2)));
}

// ---------------------------------------------------------------- report

TEST(TorusReportTest, ViewersTorusExactly)
{
    // Pins the whole text, spaces included. The labels are aligned to the right so that the colons
    // stand below one another.
    const Torus torus;
    EXPECT_EQ(reportOf(torus),
              "===== Torus =====\n"
              "  Major Radius: 1\n"
              "  Minor Radius: 0.5\n"
              "  Sector Count: 90\n"
              "    Side Count: 18\n"
              "Smooth Shading: true\n"
              "       Up Axis: Z\n"
              "Triangle Count: 3240\n"
              "   Index Count: 9720\n"
              "  Vertex Count: 1729\n"
              "  Normal Count: 1729\n"
              "TexCoord Count: 1729\n");
}

TEST(TorusReportTest, PrintReportWritesToStandardOutput)
{
    const Torus torus;
    ::testing::internal::CaptureStdout();
    // The overload without a stream must write the same text to standard output. The capture has
    // to begin before this call and is ended by the next one, which also returns the text.
    torus.printReport();
    const std::string captured = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(captured, reportOf(torus));
}

TEST(TorusReportTest, FlatTurnedTorusWithLimitedCounts)
{
    // The report gives the stored counts, 3 and 2, not the 2 and 1 passed in. From these follow 2
    // * 2 * 3 = 12 triangles, 36 indices and 4 * 2 * 3 = 24 vertices.
    const Torus torus(2.25f, 0.1f, 2, 1, false, 1);
    EXPECT_EQ(reportOf(torus),
              "===== Torus =====\n"
              "  Major Radius: 2.25\n"
              "  Minor Radius: 0.1\n"
              "  Sector Count: 3\n"
              "    Side Count: 2\n"
              "Smooth Shading: false\n"
              "       Up Axis: X\n"
              "Triangle Count: 12\n"
              "   Index Count: 36\n"
              "  Vertex Count: 24\n"
              "  Normal Count: 24\n"
              "TexCoord Count: 24\n");
}

TEST(TorusReportTest, RadiiUseSixSignificantDigits)
{
    // Neither radius can be written exactly in six digits, so rounding shows: 1.23456789 becomes
    // 1.23457 and a third becomes 0.333333. Both are read back from the text and do not affect the
    // stored floats.
    const Torus torus(1.23456789f, 1.0f / 3.0f, 3, 2, true, 2);
    const std::string text = reportOf(torus);
    EXPECT_NE(text.find("  Major Radius: 1.23457\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  Minor Radius: 0.333333\n"), std::string::npos) << text;
    EXPECT_NE(text.find("       Up Axis: Y\n"), std::string::npos) << text;
}

TEST(TorusReportTest, ReportFollowsEdits)
{
    Torus torus;
    // The axis is set before the shading so that the report must show it after a rebuild too. The
    // vertex count has to be that of the flat mesh, not one remembered from construction.
    torus.setUpAxis(1);
    torus.setSmooth(false);
    const std::string text = reportOf(torus);
    EXPECT_NE(text.find("Smooth Shading: false\n"), std::string::npos);
    EXPECT_NE(text.find("       Up Axis: X\n"), std::string::npos);
    EXPECT_NE(text.find("  Vertex Count: 6480\n"), std::string::npos);
}

TEST(TorusReportTest, ReportEndsWithAFlush)
{
    // Flushing a stream calls sync() on its buffer. A string buffer has nothing to write out, so
    // the call would leave no trace; counting it makes the flush visible.
    struct CountingBuf : std::stringbuf {
        int syncs = 0;
        int sync() override
        {
            ++syncs;
            return std::stringbuf::sync();
        }
    } buf;
    std::ostream out(&buf);
    Torus().printReport(out);
    // At least one flush is asked for, not exactly one, so the report may also flush between its
    // lines.
    EXPECT_GE(buf.syncs, 1);
    const std::string text = buf.str();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    // every line after the title is a 16-character label ending in ": "
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "===== Torus =====");
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        // Must come first and be fatal, because the two checks below read characters 14 to 16 of
        // the line.
        ASSERT_GT(line.size(), 16u);
        // The longest label, "TexCoord Count", has 14 characters, so the colon stands at position
        // 14, a space at 15 and the value starts at 16.
        EXPECT_EQ(line.substr(14, 2), ": ") << line;
        EXPECT_NE(line[16], ' ') << line;
    }
    // Guards the loop above, which would pass without checking anything if the report ended after
    // its title.
    EXPECT_EQ(count, 11);
}
