// The overlay's text comes from the knot itself, formatted in one place.
#include "OverlayText.h"

#include "TrefoilKnot.h"
#include "TubeSoundness.h"

#include <gtest/gtest.h>

TEST(OverlayLines, ShowTheKnotsValuesWithThreeDecimalRadii)
{
    // 90 sectors by 18 sides are 1620 quads. A flat build gives each its own four vertices, 6480,
    // and two triangles take six indices, 9720.
    TrefoilKnot knot(1.0f, 0.5f, 0.2f, 3, 90, 18, false, 3, 0);
    const std::array<std::string, 8> expected = {
        "Major Radius: 1.000", "Minor Radius: 0.500", "Tube Radius: 0.200", "N Count: 3",
        "Sector Count: 90",    "Side Count: 18",      "Vertex Count: 6480", "Index Count: 9720",
    };
    EXPECT_EQ(overlaytext::valueLines(knot), expected);
}

TEST(OverlayLines, FollowTheKnotAfterARebuild)
{
    TrefoilKnot knot(1.25f, 0.3333f, 0.05f, 3, 90, 18, false, 3, 0);
    // The setters change a finished knot, so the lines must be read from its present state and not
    // from the constructor's values.
    knot.setLeafCount(7);
    knot.setSmooth(true);
    const auto lines = overlaytext::valueLines(knot);
    EXPECT_EQ(lines[0], "Major Radius: 1.250");
    EXPECT_EQ(lines[1], "Minor Radius: 0.333");
    EXPECT_EQ(lines[2], "Tube Radius: 0.050");
    EXPECT_EQ(lines[3], "N Count: 7");
    // Smooth quads share their vertices, with one extra row and column for the seam: 91 * 19 =
    // 1729. The index count stays at 9720, since the number of quads is the same.
    EXPECT_EQ(lines[6], "Vertex Count: 1729");
    EXPECT_EQ(lines[7], "Index Count: 9720");
}

namespace {

// --- the lines of the shape in use -------------------------------------------------------------

TEST(ShapeOverlay, NamesTheShapeItsBuildsAndItsFault)
{
    ShapeParameters shape;
    shape.kind = ShapeKind::TorusKnot;
    shape.torusKnot.p = 3;
    shape.torusKnot.q = 5;
    shape.torusKnot.tube.smooth = true;
    TubeSoundness folded{TubeFault::TightBend, "the tube is thicker than its path's tightest bend", TubeFix::None};
    EXPECT_EQ(overlaytext::inUseLines(shape, 0, 1, false, ""),
              (std::vector<std::string>{"Shape: torus knot T(3, 5)", "Shading: smooth", "Tube Mode: Project",
                                        "Draw Mode: outlines"}));
    shape.kind = ShapeKind::Curve;
    shape.curve.file = "/some/folder/ring.txt";
    shape.curve.tube.tubeMode = 1;
    // Only the file's name is shown, not its folders. The point count appears for a curve but not
    // for the torus knot above, and a reason that is not empty adds a last line.
    EXPECT_EQ(overlaytext::inUseLines(shape, 16, 0, true, folded.reason),
              (std::vector<std::string>{"Shape: curve ring.txt, 16 points", "Shading: flat", "Tube Mode: Transform",
                                        "Draw Mode: path",
                                        "Not a sound solid: the tube is thicker than its path's tightest bend"}));
}

TEST(ShapeOverlay, OnlyTheTrefoilWithItsOwnValuesIsPlain)
{
    ShapeParameters shape;
    EXPECT_TRUE(overlaytext::isPlainTrefoil(shape));
    // The leaf count is the one value that may differ from the defaults. It stays at 10 for the
    // changes below, so each of them alone must end the plain state.
    shape.knot.leafCount = 10;
    EXPECT_TRUE(overlaytext::isPlainTrefoil(shape)) << "key N keeps the overlay as it was";
    for (const auto& change : std::vector<void (*)(ShapeParameters&)>{
             [](ShapeParameters& s) { s.knot.tube.sideCount = 19; },
             [](ShapeParameters& s) { s.knot.tube.sectorCount = 108; },
             [](ShapeParameters& s) { s.knot.tube.tubeRadius = 0.21f; },
             [](ShapeParameters& s) { s.knot.tube.smooth = true; },
             [](ShapeParameters& s) { s.knot.tube.tubeMode = 1; },
             [](ShapeParameters& s) { s.knot.majorRadius = 1.5f; },
             [](ShapeParameters& s) { s.kind = ShapeKind::TorusKnot; }}) {
        // Each change works on a new copy; otherwise the first one would make all later checks
        // pass.
        ShapeParameters changed = shape;
        change(changed);
        EXPECT_FALSE(overlaytext::isPlainTrefoil(changed));
    }
}

}  // namespace
