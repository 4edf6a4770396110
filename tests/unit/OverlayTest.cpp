// The overlay's text comes from the knot itself, formatted in one place.
#include "OverlayText.h"

#include "TrefoilKnot.h"

#include <gtest/gtest.h>

TEST(OverlayLines, ShowTheKnotsValuesWithThreeDecimalRadii)
{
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
    knot.setLeafCount(7);
    knot.setSmooth(true);
    const auto lines = overlaytext::valueLines(knot);
    EXPECT_EQ(lines[0], "Major Radius: 1.250");
    EXPECT_EQ(lines[1], "Minor Radius: 0.333");
    EXPECT_EQ(lines[2], "Tube Radius: 0.050");
    EXPECT_EQ(lines[3], "N Count: 7");
    EXPECT_EQ(lines[6], "Vertex Count: 1729");
    EXPECT_EQ(lines[7], "Index Count: 9720");
}
