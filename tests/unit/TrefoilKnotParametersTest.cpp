// The knot's parameters: limits, which setter calls rebuild and which change
// nothing, the in-place turn to another up axis, and the console report.
#include "TrefoilKnot.h"
#include "UpAxisTurns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

// NaN compares unequal to everything, itself included, so a check for an unchanged value cannot
// catch it. The cases below expect it to be handled like a zero or negative radius: the radius
// already held stays.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Everything a build leaves behind, for comparing two knots bit for bit.
struct Snapshot {
    // These are copies, so a snapshot taken before a setter call still holds the old arrays
    // afterwards. Only arrays are kept: radii, counts, up axis and tube mode are not, so the tests
    // check those through getters or the report.
    std::vector<float> vertices, normals, texCoords, interleaved, pathPoints, pathTangents, section;
    std::vector<std::uint32_t> indices, lines, pathIndices;

    explicit Snapshot(const TrefoilKnot& k)
        : vertices(k.getVertices()), normals(k.getNormals()), texCoords(k.getTexCoords()),
          interleaved(k.getInterleavedVertices()), pathPoints(k.getPathPoints()), pathTangents(k.getPathTangents()),
          section(k.getSectionPoints()), indices(k.getIndices()), lines(k.getLineIndices()),
          pathIndices(k.getPathIndices())
    {
    }
    // Compares the arrays element by element with float ==, without tolerance. Under that rule 0.0
    // equals -0.0, and a NaN coordinate would make a snapshot unequal even to its own copy.
    bool operator==(const Snapshot&) const = default;
};

// Gives the report as a string. It shows the settings Snapshot leaves out, such as the radii and
// the shading flag, so comparing both covers settings and mesh.
std::string report(const TrefoilKnot& knot)
{
    std::ostringstream out;
    knot.printReport(out);
    return out.str();
}

} // namespace

struct LimitCase {
    // Also serves as the test name suffix, so it must be unique within the table and hold only
    // letters, digits or underscores, as GoogleTest demands.
    const char* what;
    // What the constructor is given; the next line holds what the getters must return afterwards,
    // in the same order.
    int leaves, sectors, sides, upAxis, mode;
    int wantLeaves, wantSectors, wantSides, wantUpAxis, wantMode;
};

class Limits : public testing::TestWithParam<LimitCase> {};

TEST_P(Limits, ConstructionRaisesOrReplacesOutOfRangeValues)
{
    const LimitCase c = GetParam();
    // Smooth shading is switched on because the vertex count checked below is that of shared
    // vertices, (sectors + 1) * (sides + 1). A flat knot has four vertices per quad instead.
    const TrefoilKnot knot(1.0f, 0.5f, 0.2f, c.leaves, c.sectors, c.sides, true, c.upAxis, c.mode);
    EXPECT_EQ(knot.getLeafCount(), c.wantLeaves);
    EXPECT_EQ(knot.getSectorCount(), c.wantSectors);
    EXPECT_EQ(knot.getSideCount(), c.wantSides);
    EXPECT_EQ(knot.getUpAxis(), c.wantUpAxis);
    EXPECT_EQ(knot.getTubeMode(), c.wantMode);
    // the mesh is built from the limited values, not the requested ones
    EXPECT_EQ(knot.getVertexCount(), static_cast<std::uint32_t>((c.wantSectors + 1) * (c.wantSides + 1)));
    // Three floats per sample, and one sample more than there are sectors because the last repeats
    // the first. With 5 sectors requested, 18 are used, which gives 3 * 19 = 57 floats.
    EXPECT_EQ(knot.getPathPoints().size(), 3u * (c.wantSectors + 1));
}

// The rows pin the smallest values accepted: 2 leaves, 18 sectors and 2 sides, with 17 sectors
// raised to 18 and 2 sides left alone. Eleven leaves pass unchanged. An up axis outside 1 to 3 is
// replaced by 3, and the modes tried other than 1 end as Project.
INSTANTIATE_TEST_SUITE_P(Values, Limits,
                         testing::Values(LimitCase{"viewer", 3, 90, 18, 3, 0, 3, 90, 18, 3, Project},
                                         LimitCase{"leaves0", 0, 90, 18, 3, 0, 2, 90, 18, 3, Project},
                                         LimitCase{"leavesNegative", -4, 90, 18, 3, 0, 2, 90, 18, 3, Project},
                                         LimitCase{"leaves11", 11, 90, 18, 3, 0, 11, 90, 18, 3, Project},
                                         LimitCase{"sectors5", 3, 5, 18, 3, 0, 3, 18, 18, 3, Project},
                                         LimitCase{"sectors17", 3, 17, 18, 3, 0, 3, 18, 18, 3, Project},
                                         LimitCase{"sides1", 3, 90, 1, 3, 0, 3, 90, 2, 3, Project},
                                         LimitCase{"sides2", 3, 90, 2, 3, 0, 3, 90, 2, 3, Project},
                                         LimitCase{"upAxis7", 3, 90, 18, 7, 0, 3, 90, 18, 3, Project},
                                         LimitCase{"upAxis0", 3, 90, 18, 0, 0, 3, 90, 18, 3, Project},
                                         LimitCase{"upAxis1", 3, 90, 18, 1, 0, 3, 90, 18, 1, Project},
                                         LimitCase{"upAxis2", 3, 90, 18, 2, 0, 3, 90, 18, 2, Project},
                                         LimitCase{"mode1", 3, 90, 18, 3, 1, 3, 90, 18, 3, Transform},
                                         LimitCase{"mode2", 3, 90, 18, 3, 2, 3, 90, 18, 3, Project},
                                         LimitCase{"mode5", 3, 90, 18, 3, 5, 3, 90, 18, 3, Project},
                                         LimitCase{"modeNegative", 3, 90, 18, 3, -1, 3, 90, 18, 3, Project}),
                         [](const testing::TestParamInfo<LimitCase>& info) { return info.param.what; });

TEST(TrefoilKnotRadii, ConstructionWithoutAUsableRadiusKeepsTheDefaults)
{
    // One radius is zero, one negative and one NaN. The other arguments repeat the default knot's
    // values, so the snapshot comparison below depends on the radii alone.
    const TrefoilKnot knot(0.0f, -1.0f, kNaN, 3, 90, 18, false, 3, Project);
    EXPECT_EQ(knot.getMajorRadius(), 1.0f);
    EXPECT_EQ(knot.getMinorRadius(), 0.5f);
    EXPECT_EQ(knot.getTubeRadius(), 0.2f);
    EXPECT_EQ(Snapshot(knot), Snapshot(TrefoilKnot()));
}

TEST(TrefoilKnotRadii, SetKeepsStoredRadiiItCannotUseAndAppliesTheRest)
{
    // These radii differ from the defaults 1, 0.5 and 0.2 on purpose: a set that fell back to the
    // defaults instead of the stored values would be noticed.
    TrefoilKnot knot(2.0f, 0.7f, 0.3f, 3, 90, 18, false, 3, Project);
    // None of the three radii can be used, while the six other arguments all change. Rejecting the
    // radii must not hold back the rest.
    knot.set(kNaN, -1.0f, 0.0f, 4, 30, 10, true, 2, Transform);
    EXPECT_EQ(knot.getMajorRadius(), 2.0f);
    EXPECT_EQ(knot.getMinorRadius(), 0.7f);
    EXPECT_EQ(knot.getTubeRadius(), 0.3f);
    EXPECT_EQ(Snapshot(knot), Snapshot(TrefoilKnot(2.0f, 0.7f, 0.3f, 4, 30, 10, true, 2, Transform)));
}

// A setter that finds nothing to do must leave even an earlier flipNormals in place.
struct IgnoredCase {
    const char* what;
    // A std::function lets one table hold calls to different setters with different argument
    // types.
    std::function<void(TrefoilKnot&)> call;
};

class IgnoredSetter : public testing::TestWithParam<IgnoredCase> {};

TEST_P(IgnoredSetter, LeavesTheMeshAsItWas)
{
    TrefoilKnot knot;
    // The flip makes a rebuild visible. Without it, a needless rebuild with the same values would
    // produce the same arrays and the comparison would still pass.
    knot.flipNormals();
    const Snapshot before(knot);
    GetParam().call(knot);
    EXPECT_EQ(Snapshot(knot), before);
    // Mode and axis are not part of Snapshot, so a rejected value that was stored without touching
    // the mesh would show up only here and in the next check.
    EXPECT_EQ(knot.getTubeMode(), Project);
    EXPECT_EQ(knot.getUpAxis(), 3);
}

// Two kinds of call must do nothing: passing the value already held, and passing a mode or axis
// out of range. Low counts and unusable radii are not in this group; they do rebuild, as the next
// table shows.
INSTANTIATE_TEST_SUITE_P(
    Calls, IgnoredSetter,
    testing::Values(IgnoredCase{"sameSmooth", [](TrefoilKnot& k) { k.setSmooth(false); }},
                    IgnoredCase{"sameTubeMode", [](TrefoilKnot& k) { k.setTubeMode(0); }},
                    IgnoredCase{"tubeMode2", [](TrefoilKnot& k) { k.setTubeMode(2); }},
                    IgnoredCase{"tubeModeNegative", [](TrefoilKnot& k) { k.setTubeMode(-1); }},
                    IgnoredCase{"sameLeaves", [](TrefoilKnot& k) { k.setLeafCount(3); }},
                    IgnoredCase{"sameSectors", [](TrefoilKnot& k) { k.setSectorCount(90); }},
                    IgnoredCase{"sameSides", [](TrefoilKnot& k) { k.setSideCount(18); }},
                    IgnoredCase{"sameMajor", [](TrefoilKnot& k) { k.setMajorRadius(1.0f); }},
                    IgnoredCase{"sameMinor", [](TrefoilKnot& k) { k.setMinorRadius(0.5f); }},
                    IgnoredCase{"sameTube", [](TrefoilKnot& k) { k.setTubeRadius(0.2f); }},
                    IgnoredCase{"sameUpAxis", [](TrefoilKnot& k) { k.setUpAxis(3); }},
                    IgnoredCase{"upAxis0", [](TrefoilKnot& k) { k.setUpAxis(0); }},
                    IgnoredCase{"upAxis4", [](TrefoilKnot& k) { k.setUpAxis(4); }}),
    [](const testing::TestParamInfo<IgnoredCase>& info) { return info.param.what; });

// A setter with a new value rebuilds from scratch: the result is the knot
// constructed with the new value, and an earlier flipNormals is gone.
struct RebuildCase {
    const char* what;
    // Whole knots are stored in the table; an empty pair of braces there stands for the default
    // knot.
    TrefoilKnot start;
    std::function<void(TrefoilKnot&)> call;
    TrefoilKnot expected;
};

class RebuildingSetter : public testing::TestWithParam<RebuildCase> {};

TEST_P(RebuildingSetter, BuildsTheKnotOfTheNewValue)
{
    // Works on a copy, because the parameter is const.
    TrefoilKnot knot = GetParam().start;
    knot.flipNormals();
    GetParam().call(knot);
    const TrefoilKnot& expected = GetParam().expected;
    EXPECT_EQ(Snapshot(knot), Snapshot(expected));
    // The report adds the stored settings to the comparison, so a mesh built from a limited value
    // while the raw one was kept would fail here.
    EXPECT_EQ(report(knot), report(expected));
}

// In the last radius rows, start and expected are both the default knot: zero, NaN or a negative
// radius leaves the stored one in place, yet the knot still rebuilds, which shows in the lost
// flip.
INSTANTIATE_TEST_SUITE_P(
    Calls, RebuildingSetter,
    testing::Values(
        RebuildCase{"smooth", {}, [](TrefoilKnot& k) { k.setSmooth(true); }, {1, 0.5f, 0.2f, 3, 90, 18, true, 3, 0}},
        RebuildCase{"flat", {1, 0.5f, 0.2f, 3, 90, 18, true, 3, 0}, [](TrefoilKnot& k) { k.setSmooth(false); }, {}},
        RebuildCase{"transform", {}, [](TrefoilKnot& k) { k.setTubeMode(1); }, {1, 0.5f, 0.2f, 3, 90, 18, false, 3, 1}},
        RebuildCase{"fourLeaves", {}, [](TrefoilKnot& k) { k.setLeafCount(4); }, {1, 0.5f, 0.2f, 4, 90, 18, false, 3, 0}},
        // compared before the limit: 1 differs from 2, so the knot rebuilds with 2 again
        RebuildCase{"leavesBelowLimit", {1, 0.5f, 0.2f, 2, 90, 18, false, 3, 0},
                    [](TrefoilKnot& k) { k.setLeafCount(1); }, {1, 0.5f, 0.2f, 2, 90, 18, false, 3, 0}},
        RebuildCase{"leaves0", {}, [](TrefoilKnot& k) { k.setLeafCount(0); }, {1, 0.5f, 0.2f, 2, 90, 18, false, 3, 0}},
        RebuildCase{"sectors5", {}, [](TrefoilKnot& k) { k.setSectorCount(5); }, {1, 0.5f, 0.2f, 3, 18, 18, false, 3, 0}},
        RebuildCase{"sides1", {}, [](TrefoilKnot& k) { k.setSideCount(1); }, {1, 0.5f, 0.2f, 3, 90, 2, false, 3, 0}},
        RebuildCase{"major", {}, [](TrefoilKnot& k) { k.setMajorRadius(2.0f); }, {2, 0.5f, 0.2f, 3, 90, 18, false, 3, 0}},
        RebuildCase{"minor", {}, [](TrefoilKnot& k) { k.setMinorRadius(0.3f); }, {1, 0.3f, 0.2f, 3, 90, 18, false, 3, 0}},
        RebuildCase{"tube", {}, [](TrefoilKnot& k) { k.setTubeRadius(0.3f); }, {1, 0.5f, 0.3f, 3, 90, 18, false, 3, 0}},
        RebuildCase{"tubeZero", {}, [](TrefoilKnot& k) { k.setTubeRadius(0.0f); }, {}},
        RebuildCase{"majorNaN", {}, [](TrefoilKnot& k) { k.setMajorRadius(kNaN); }, {}},
        RebuildCase{"minorNegative", {}, [](TrefoilKnot& k) { k.setMinorRadius(-1.0f); }, {}},
        // a rebuild keeps the chosen up axis and turns the fresh mesh to it
        RebuildCase{"keepsUpAxis", {1, 0.5f, 0.2f, 3, 90, 18, false, 1, 0},
                    [](TrefoilKnot& k) { k.setSideCount(12); }, {1, 0.5f, 0.2f, 3, 90, 12, false, 1, 0}}),
    [](const testing::TestParamInfo<RebuildCase>& info) { return info.param.what; });

TEST(TrefoilKnotSetters, SmoothStaysSmoothThroughALaterRebuild)
{
    TrefoilKnot knot;
    knot.setSmooth(true);
    knot.setSectorCount(100);
    EXPECT_TRUE(knot.getSmooth());
    // Smooth count: 101 rings of 19 points give 1919. Had the rebuild fallen back to flat shading,
    // there would be 100 * 18 * 4 = 7200.
    EXPECT_EQ(knot.getVertexCount(), 1919u);
    // 100 * 18 quads, two triangles each, three indices per triangle.
    EXPECT_EQ(knot.getIndexCount(), 10800u);
    EXPECT_EQ(knot.getPathPoints().size(), 101u * 3);
    EXPECT_EQ(knot.getPathIndices().size(), 200u);
}

// the builds only ever turn from Z up: the two rows of the six that start at 3
struct AxisCase {
    int axis;
    UpAxisTurn row;
    // Calls the free function on this case's row. The test below names a local snapshot `turned`
    // as well, which hides that function there, so it goes through this method.
    std::array<float, 3> turn(float x, float y, float z) const { return turned(row, {x, y, z}); }
};

class KnotUpAxisTurn : public testing::TestWithParam<AxisCase> {};

TEST_P(KnotUpAxisTurn, TurnsMeshAndPathTogetherWithoutRebuilding)
{
    const AxisCase c = GetParam();
    TrefoilKnot knot;
    knot.flipNormals();
    const Snapshot zUp(knot);
    knot.setUpAxis(c.axis);
    EXPECT_EQ(knot.getUpAxis(), c.axis);

    const Snapshot turned(knot);
    for (const auto& [array, before] : {std::pair{&turned.vertices, &zUp.vertices}, std::pair{&turned.normals, &zUp.normals},
                                        std::pair{&turned.pathPoints, &zUp.pathPoints}}) {
        // An ASSERT rather than an EXPECT, since the loop below indexes both arrays by the size of
        // one.
        ASSERT_EQ(array->size(), before->size());
        for (std::size_t k = 0; 3 * k < array->size(); ++k) {
            const auto expected = c.turn((*before)[3 * k], (*before)[3 * k + 1], (*before)[3 * k + 2]);
            // Compared exactly, so the knot must hold the very floats `turned` yields. The extra
            // parentheses keep the macro from splitting the braced list at its commas.
            ASSERT_EQ((std::array<float, 3>{(*array)[3 * k], (*array)[3 * k + 1], (*array)[3 * k + 2]}), expected);
        }
    }
    // the flip survives the turn, and the builds' own Z-up helpers are left alone
    EXPECT_EQ(turned.indices, zUp.indices);
    EXPECT_EQ(turned.texCoords, zUp.texCoords);
    // After a turn the tangents and section still refer to Z up while the path points do not, so
    // code combining them must allow for the different orientation.
    EXPECT_EQ(turned.pathTangents, zUp.pathTangents);
    EXPECT_EQ(turned.section, zUp.section);

    // Turning back must restore every array without rounding drift, including the interleaved
    // vertices and line indices not checked above.
    knot.setUpAxis(3);
    EXPECT_EQ(Snapshot(knot), zUp);
}

TEST_P(KnotUpAxisTurn, ALaterRebuildKeepsTheOrientation)
{
    const AxisCase c = GetParam();
    TrefoilKnot knot;
    knot.setUpAxis(c.axis);
    // Turning a finished knot must give the same arrays as constructing it on that axis.
    EXPECT_EQ(Snapshot(knot), Snapshot(TrefoilKnot(1, 0.5f, 0.2f, 3, 90, 18, false, c.axis, 0)));
    knot.setLeafCount(4);
    EXPECT_EQ(Snapshot(knot), Snapshot(TrefoilKnot(1, 0.5f, 0.2f, 4, 90, 18, false, c.axis, 0)));
    // the centre line still runs through the middle of the tube
    const auto& v = knot.getVertices();
    // The first vertex lies on ring 0 and the first path point is that ring's centre, so they must
    // be one tube radius, 0.2, apart. Turning only the mesh or only the path would break this.
    const auto& p = knot.getPathPoints();
    double distance = 0;
    for (int e = 0; e < 3; ++e)
        distance += (v[e] - p[e]) * (v[e] - p[e]);
    EXPECT_NEAR(std::sqrt(distance), 0.2, 1e-3);
}

// Row indices count from zero, so 4 and 5 are the last two of the six rows. Axis and row must
// match, or the expected points belong to another orientation.
INSTANTIATE_TEST_SUITE_P(Axes, KnotUpAxisTurn,
                         testing::Values(AxisCase{1, kUpAxisTurns[4]}, AxisCase{2, kUpAxisTurns[5]}));

TEST(TrefoilKnotReport, ViewerKnot)
{
    const TrefoilKnot knot(1.0f, 0.5f, 0.2f, 3, 90, 18, false, 3, 0);
    // The flat counts follow from 90 * 18 = 1620 quads: 3240 triangles, 9720 indices, and 4
    // vertices per quad for 6480, with as many normals and texture coordinates.
    EXPECT_EQ(report(knot), "===== TrefoilKnot =====\n"
                            "  Major Radius: 1\n"
                            "  Minor Radius: 0.5\n"
                            "   Tube Radius: 0.2\n"
                            "  Leaves Count: 3\n"
                            "  Sector Count: 90\n"
                            "    Side Count: 18\n"
                            "Smooth Shading: false\n"
                            "       Up Axis: Z\n"
                            "     Tube Mode: Project\n"
                            "Triangle Count: 3240\n"
                            "   Index Count: 9720\n"
                            "  Vertex Count: 6480\n"
                            "  Normal Count: 6480\n"
                            "TexCoord Count: 6480\n");

    // Called without a stream, the report goes to standard output. Capturing must start before the
    // call, and fetching the text ends it.
    testing::internal::CaptureStdout();
    knot.printReport();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), report(knot));
}

TEST(TrefoilKnotReport, SmoothTransformKnotOnAnotherAxis)
{
    const TrefoilKnot knot(1.25f, 0.333f, 0.05f, 7, 20, 5, true, 1, 1);
    // Smooth counts differ from flat ones: 20 * 5 quads give 200 triangles and 600 indices, but
    // shared vertices number only 21 * 6 = 126.
    EXPECT_EQ(report(knot), "===== TrefoilKnot =====\n"
                            "  Major Radius: 1.25\n"
                            "  Minor Radius: 0.333\n"
                            "   Tube Radius: 0.05\n"
                            "  Leaves Count: 7\n"
                            "  Sector Count: 20\n"
                            "    Side Count: 5\n"
                            "Smooth Shading: true\n"
                            "       Up Axis: X\n"
                            "     Tube Mode: Transform\n"
                            "Triangle Count: 200\n"
                            "   Index Count: 600\n"
                            "  Vertex Count: 126\n"
                            "  Normal Count: 126\n"
                            "TexCoord Count: 126\n");
}
