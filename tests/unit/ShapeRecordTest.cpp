// The shapes' parameter records: a record builds the same mesh as the classes'
// own constructors with the same values, and a built shape reports the record
// it actually used, after its limits; whether a built tube is a sound solid.
#include "BuiltShape.h"
#include "FiniteFloats.h"
#include "MeshBudget.h"
#include "ShapeParameters.h"
#include "TubeSoundness.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// A template, so that any two shapes with these getters can be compared. Floats are compared
// without tolerance: equal parameters must run through the same arithmetic.
template <typename A, typename B>
void expectSameMesh(const A& a, const B& b)
{
    EXPECT_EQ(a.getVertices(), b.getVertices());
    EXPECT_EQ(a.getNormals(), b.getNormals());
    EXPECT_EQ(a.getTexCoords(), b.getTexCoords());
    EXPECT_EQ(a.getIndices(), b.getIndices());
    EXPECT_EQ(a.getLineIndices(), b.getLineIndices());
}

TEST(ShapeRecords, DefaultRecordsAreTheViewersShapes)
{
    // The orders differ: the constructor takes the tube radius third, before the leaves, while the
    // record keeps it in the nested tube with the sectors, sides, smoothing, axis and mode.
    expectSameMesh(TrefoilKnot(TrefoilKnotParameters{}), TrefoilKnot(1.0f, 0.5f, 0.2f, 3, 90, 18, false, 3, 0));
    expectSameMesh(Torus(TorusParameters{}), Torus(1.0f, 0.5f, 90, 18, true, 3));
    const BuiltShape knot{ShapeParameters{}};
    ASSERT_EQ(knot.error(), "");
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(knot.knot(), nullptr);
    expectSameMesh(*knot.knot(), TrefoilKnot());
}

TEST(ShapeRecords, EveryFieldReachesTheShape)
{
    // All nine values differ from the defaults, so a field that is dropped on the way to the mesh
    // or back into parameters() cannot pass by luck.
    TrefoilKnotParameters k{2.0f, 0.75f, 5, {0.1f, 40, 7, true, 2, 1}};
    const TrefoilKnot knot(k);
    expectSameMesh(knot, TrefoilKnot(2.0f, 0.75f, 0.1f, 5, 40, 7, true, 2, 1));
    const TrefoilKnotParameters used = knot.parameters();
    EXPECT_EQ(used.majorRadius, 2.0f);
    EXPECT_EQ(used.minorRadius, 0.75f);
    EXPECT_EQ(used.leafCount, 5);
    EXPECT_EQ(used.tube.tubeRadius, 0.1f);
    EXPECT_EQ(used.tube.sectorCount, 40);
    EXPECT_EQ(used.tube.sideCount, 7);
    EXPECT_TRUE(used.tube.smooth);
    EXPECT_EQ(used.tube.upAxis, 2);
    EXPECT_EQ(used.tube.tubeMode, 1);

    // Again no value equals its default, smoothing included: the torus is smooth unless told
    // otherwise.
    const TorusParameters t{2.0f, 0.25f, 12, 5, false, 1};
    const TorusParameters usedTorus = Torus(t).parameters();
    EXPECT_EQ(usedTorus.majorRadius, 2.0f);
    EXPECT_EQ(usedTorus.minorRadius, 0.25f);
    EXPECT_EQ(usedTorus.sectorCount, 12);
    EXPECT_EQ(usedTorus.sideCount, 5);
    EXPECT_FALSE(usedTorus.smooth);
    EXPECT_EQ(usedTorus.upAxis, 1);
}

// Counts below their minimums, radii that are not positive, axes and modes out of range:
// the built shape says what it used instead, kind by kind.
TEST(ShapeRecords, BuiltShapesReportTheRecordAfterTheirLimits)
{
    ShapeParameters asked;
    // Smoothing aside, no value here is usable: radii that are zero or negative, one leaf, one
    // sector, no sides, axis 7 and mode 5.
    asked.knot = {-1.0f, 0.0f, 1, {-0.5f, 1, 0, false, 7, 5}};
    asked.torus = {-1.0f, -2.0f, 0, 1, true, 0};
    // The pair (3, 5), smoothing and mode 1 are valid and must come through untouched, while the
    // radii, counts and axis around them are replaced.
    asked.torusKnot = {3, 5, -1.0f, 0.0f, {0.0f, 1, 1, true, 9, 1}};

    asked.kind = ShapeKind::Knot;
    const BuiltShape knot(asked);
    const TrefoilKnotParameters& k = knot.used().knot;
    // Radii that are not positive fall back to their defaults, while counts that are too small
    // rise to their minimum.
    EXPECT_EQ(k.majorRadius, 1.0f);
    EXPECT_EQ(k.minorRadius, 0.5f);
    EXPECT_EQ(k.leafCount, TrefoilKnotParameters::kMinLeafCount);
    EXPECT_EQ(k.tube.tubeRadius, 0.2f);
    EXPECT_EQ(k.tube.sectorCount, TrefoilKnotParameters::kMinSectorCount);
    EXPECT_EQ(k.tube.sideCount, TubeParameters::kMinSideCount);
    EXPECT_EQ(k.tube.upAxis, 3);
    // Mode 5 becomes the default 0, not the nearest valid mode, 1.
    EXPECT_EQ(k.tube.tubeMode, 0);

    asked.kind = ShapeKind::Torus;
    const BuiltShape torusShape(asked);
    const TorusParameters& t = torusShape.used().torus;
    EXPECT_EQ(t.majorRadius, 1.0f);
    EXPECT_EQ(t.minorRadius, 0.5f);
    EXPECT_EQ(t.sectorCount, TorusParameters::kMinSectorCount);
    EXPECT_EQ(t.sideCount, TorusParameters::kMinSideCount);
    // The axis asked for was 0; it goes to the default 3 and not to the nearest axis, 1.
    EXPECT_EQ(t.upAxis, 3);

    asked.kind = ShapeKind::TorusKnot;
    const BuiltShape torusKnot(asked);
    ASSERT_EQ(torusKnot.error(), "");
    const TorusKnotParameters& tk = torusKnot.used().torusKnot;
    EXPECT_EQ(tk.p, 3);
    EXPECT_EQ(tk.q, 5);
    EXPECT_EQ(tk.majorRadius, TorusKnotParameters::kDefaultMajorRadius);
    EXPECT_EQ(tk.minorRadius, TorusKnotParameters::kDefaultMinorRadius);
    EXPECT_EQ(tk.tube.tubeRadius, kDefaultCurveTubeRadius);
    EXPECT_EQ(tk.tube.sectorCount, kMinCurveSampleCount);
    EXPECT_EQ(tk.tube.sideCount, TubeParameters::kMinSideCount);
    EXPECT_TRUE(tk.tube.smooth);
    EXPECT_EQ(tk.tube.upAxis, 3);
    EXPECT_EQ(tk.tube.tubeMode, 1);
    // A smooth tube shares vertices between faces but repeats the first ring and the first side at
    // the seams: with 3 sectors and 2 sides that is 4 * 3 = 12.
    EXPECT_EQ(torusKnot.mesh().getVertexCount(), (3u + 1) * (2u + 1)) << "the mesh is the reported record's";

    // the other kinds' records are left as they were asked
    EXPECT_EQ(torusKnot.used().knot.leafCount, 1);
}

TEST(ShapeRecords, CurvesComeFromTheirFileAndFailWithItsLine)
{
    ShapeParameters curve;
    curve.kind = ShapeKind::Curve;
    // The directory macro must expand to a string literal, since it is joined to the file name at
    // compile time.
    curve.curve.file = KNOT_FIXTURES_DIR "/curve-wavy-ring.txt";
    curve.curve.tube.sectorCount = 60;
    const BuiltShape built(curve);
    ASSERT_EQ(built.error(), "");
    ASSERT_NE(built.curveTube(), nullptr);
    EXPECT_EQ(built.used().curve.tube.sectorCount, 60);
    // A flat tube gives each of its quads four vertices of its own, so no seam is added: 4 * 60 *
    // 18 = 4320, with 18 the default side count.
    EXPECT_EQ(built.mesh().getVertexCount(), 4u * 60 * 18);
    EXPECT_EQ(built.tube(), built.curveTube());

    curve.curve.file = KNOT_FIXTURES_DIR "/no-such-curve.txt";
    const BuiltShape missing(curve);
    EXPECT_TRUE(missing.error().starts_with(curve.curve.file + ": ")) << missing.error();
    // A failed build has no tube, so callers must check for null or look at error() first.
    EXPECT_EQ(missing.tube(), nullptr);

    ShapeParameters link;
    link.kind = ShapeKind::TorusKnot;
    // 2 and 4 share the factor 2, so the curve would be a link of two closed loops, not one knot,
    // and the build reports an error.
    link.torusKnot.p = 2;
    link.torusKnot.q = 4;
    const BuiltShape unbuilt(link);
    EXPECT_NE(unbuilt.error(), "");
#if GTEST_HAS_DEATH_TEST
    // asking an unbuilt shape for its mesh stops with the reason, never reads through null
    EXPECT_DEATH((void)unbuilt.mesh(), "not built");
    // The pattern is matched against what the dying process writes to stderr, so the message has
    // to name the curve file that failed.
    EXPECT_DEATH((void)missing.grid(), "no-such-curve");
#endif
}

// The counts are worked out from the record alone and must agree with the mesh that is then built,
// so a change to how vertices or triangles are laid out has to be made in both places.
TEST(ShapeRecords, ExpectedCountsAreTheBuiltOnes)
{
    ShapeParameters s;
    // Two sectors lie under the minimum of three, so the prediction must apply the same limit as
    // the build. This tube and the torus are flat and the knot is smooth, which covers both vertex
    // layouts.
    s.torusKnot.tube = {0.15f, 2, 5, false, 3, 0};
    s.knot.tube = {0.2f, 30, 4, true, 3, 0};
    s.torus = {1.0f, 0.5f, 7, 3, false, 3};
    for (const ShapeKind kind : {ShapeKind::Knot, ShapeKind::Torus, ShapeKind::TorusKnot}) {
        s.kind = kind;
        const BuiltShape built(s);
        const MeshCounts counts = expectedCounts(s);
        EXPECT_EQ(counts.vertices, built.mesh().getVertexCount()) << shapeKindName(kind);
        EXPECT_EQ(counts.triangles, built.mesh().getTriangleCount()) << shapeKindName(kind);
    }
}

// ---------------------------------------------------------------------------
// Soundness.

TEST(TubeSoundness, TheViewersKnotsAndTorusAreSound)
{
    // from 5 leaves on the default tube passes through itself: still a surface a file can hold
    for (int leaves = 2; leaves <= 10; ++leaves)
        for (int mode : {0, 1}) {
            // The tube radius stays at 0.2 while the leaves grow, and both tube modes must give
            // the same verdict. Passing through itself makes the tube unsound but leaves it
            // writable.
            const TubeSoundness s = tubeSoundness(TrefoilKnot(1.0f, 0.5f, 0.2f, leaves, 90, 18, false, 3, mode));
            if (leaves < 5)
                EXPECT_TRUE(s.sound()) << leaves << " leaves: " << s.reason;
            else
                EXPECT_EQ(s.fault, TubeFault::PassesThroughItself) << leaves << " leaves: " << s.reason;
            EXPECT_TRUE(s.writable()) << leaves << " leaves: " << s.reason;
        }
    EXPECT_TRUE(torusSoundness(Torus()).sound());
    ShapeParameters torusKnot;
    torusKnot.kind = ShapeKind::TorusKnot;
    EXPECT_TRUE(shapeSoundness(BuiltShape(torusKnot)).sound());
}

// A shape that builds without error yet is unsound, with the verdict expected for it. Only the
// start of the reason is held, as the text may go on with details or measured figures.
struct UnsoundCase {
    const char* name;
    ShapeParameters shape;
    TubeFault fault;
    TubeFix fix;
    const char* reasonStart;
};

ShapeParameters torusKnotWith(float tube, int sides)
{
    ShapeParameters s;
    s.kind = ShapeKind::TorusKnot;
    s.torusKnot.tube.tubeRadius = tube;
    s.torusKnot.tube.sideCount = sides;
    return s;
}

// The kind is not set, so this relies on a default record being a knot.
ShapeParameters knotWith(float major, int leaves, int sectors, int mode)
{
    ShapeParameters s;
    s.knot.majorRadius = major;
    s.knot.leafCount = leaves;
    s.knot.tube.sectorCount = sectors;
    s.knot.tube.tubeMode = mode;
    return s;
}

ShapeParameters torusOf(float major, float minor)
{
    ShapeParameters s;
    s.kind = ShapeKind::Torus;
    s.torus.majorRadius = major;
    s.torus.minorRadius = minor;
    return s;
}

// Found by argument-dependent lookup, so it must stay in the namespace of UnsoundCase. Without it
// gtest would print the raw bytes of the struct, pointers included.
void PrintTo(const UnsoundCase& c, std::ostream* out) { *out << c.name; }

class Unsound : public ::testing::TestWithParam<UnsoundCase> {};

TEST_P(Unsound, SaysWhichFaultAndWhatMendsIt)
{
    const BuiltShape built(GetParam().shape);
    // Soundness is judged on a finished mesh, so these shapes must build; even the overflowing
    // ones report no error here.
    ASSERT_EQ(built.error(), "");
    const TubeSoundness s = shapeSoundness(built);
    EXPECT_EQ(s.fault, GetParam().fault) << s.reason;
    EXPECT_EQ(s.fix, GetParam().fix);
    EXPECT_TRUE(s.reason.starts_with(GetParam().reasonStart)) << s.reason;
    // The reason must fit on one line of output.
    EXPECT_EQ(s.reason.find('\n'), std::string::npos);
    EXPECT_FALSE(s.sound());
    // Of the faults, just these two leave a mesh that can be written to a file; a fold or an
    // overflow does not.
    EXPECT_EQ(s.writable(), s.fault == TubeFault::Ribbon || s.fault == TubeFault::PassesThroughItself);
}

// The figures explain the faults. A tube of radius 1.5 folds where the path bends with a radius of
// 0.8. At 0.5 it clears that bend, but parts of the path come within 0.798 of each other, less
// than the 1.0 that two tube radii need. The torus reaches 3e38 + 3e38, above the largest float of
// about 3.4e38. With 47 leaves on 90 sectors, a leaf gets fewer than two rings.
const UnsoundCase unsoundCases[] = {
    {"ThickTorusKnot", torusKnotWith(1.5f, 18), TubeFault::TightBend, TubeFix::ThinnerTube,
     "the tube folds over itself: the path bends with a radius of 0.8 at sample 18"},
    {"Ribbon", torusKnotWith(0.15f, 2), TubeFault::Ribbon, TubeFix::MoreSides, "the tube has two sides"},
    {"ThickTorusKnotThroughItself", torusKnotWith(0.5f, 18), TubeFault::PassesThroughItself, TubeFix::ClearingTube,
     "the tube passes through itself: parts of its path come within 0.798 of each other"},
    {"HugeKnot", knotWith(1e30f, 3, 90, 0), TubeFault::Overflow, TubeFix::SmallerRadii,
     "the mesh's coordinates overflow single precision"},
    {"HugeTorus", torusOf(3e38f, 3e38f), TubeFault::Overflow, TubeFix::SmallerRadii,
     "the mesh's coordinates overflow single precision"},
    {"ManyLeavesFewSectors", knotWith(1.0f, 47, 90, 0), TubeFault::RingsOffPath, TubeFix::MoreSectorsOrTransform,
     "the tube folds over itself: ring points lie up to "},
};

// Must come after the table: objects with dynamic initialization in one source file are set up in
// the order they are defined, and ValuesIn copies the rows.
INSTANTIATE_TEST_SUITE_P(Table, Unsound, ::testing::ValuesIn(unsoundCases),
                         [](const auto& info) { return std::string(info.param.name); });


// The soundness check's one-pass test of a run of floats: every finite value passes, from the
// largest to the smallest subnormal, and one infinity or NaN anywhere in a run of any length
// (the vector loop's whole blocks and its tail alike) fails it.
TEST(FiniteFloats, FindsAnyInfinityOrNaNWhereverItLies)
{
    using limits = std::numeric_limits<float>;
    // limits::min() is the smallest normal value, not the lowest; the subnormals below it and both
    // signs of zero must pass as well.
    const std::vector<float> finite = {0.0f, -0.0f, 1.0f, -1.5f, limits::max(), -limits::max(), limits::min(),
                                       limits::denorm_min(), -limits::denorm_min(), 3e38f, -3.4e38f};
    EXPECT_TRUE(allFinite(finite));
    // An empty run holds nothing that could fail it, so it passes.
    EXPECT_TRUE(allFinite({}));
    // NaN appears with both signs and as quiet and signaling, since a test on bit patterns could
    // miss one of these forms.
    for (const float bad : {limits::infinity(), -limits::infinity(), limits::quiet_NaN(), -limits::quiet_NaN(),
                            limits::signaling_NaN()})
        for (const std::size_t length : {1u, 4u, 7u, 37u})
            for (std::size_t at = 0; at < length; ++at) {
                // The other values are the largest finite float, whose bit pattern is one below
                // infinity's. The check must tell the two apart, and only the value at this
                // position can make the run fail.
                std::vector<float> values(length, limits::max());
                values[at] = bad;
                EXPECT_FALSE(allFinite(values)) << bad << " at " << at << " of " << length;
            }
}

}  // namespace
