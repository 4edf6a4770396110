// What the shape keys do to a record: their steps, their limits, their order.
#include "ShapeKeys.h"
#include "TorusKnotCurve.h"

#include <gtest/gtest.h>

#include <charconv>
#include <set>
#include <string>

namespace {

// --- keys --------------------------------------------------------------------------------------

TEST(ShapeKeys, TorusKnotStepsAreSingleKnotsInOrderAndWrap)
{
    // A set drops repeats, so the size check after the loop fails if the table lists a pair twice.
    std::set<std::pair<int, int>> seen;
    for (const auto& [p, q] : shapekeys::kTorusKnotSteps) {
        EXPECT_EQ(torusKnotError(p, q), "") << p << ", " << q;
        EXPECT_GE(p, 2) << "T(1, q) is no knot";
        seen.insert({p, q});
    }
    EXPECT_EQ(seen.size(), std::size(shapekeys::kTorusKnotSteps));
    // N from each entry gives the next, from the last the first, from a pair off the table the next one above it
    const auto& steps = shapekeys::kTorusKnotSteps;
    // The bound is k + 1 so that steps[k + 1] stays inside the table; the wrap from the last entry
    // is checked on its own below.
    for (std::size_t k = 0; k + 1 < std::size(steps); ++k)
        EXPECT_EQ(shapekeys::nextTorusKnot(steps[k].first, steps[k].second), steps[k + 1]);
    EXPECT_EQ(shapekeys::nextTorusKnot(steps[std::size(steps) - 1].first, steps[std::size(steps) - 1].second), steps[0]);
    // The order is by the sum, then by the first number. (3, 2) gives (5, 3), which is above (5,
    // 2) for (2, 3), so the next entry is (2, 5) with (7, 2).
    EXPECT_EQ(shapekeys::nextTorusKnot(3, 2), (std::pair{2, 5})) << "(3 + 2, 3) lies after T(2, 3)'s (5, 2)";
    // With the sum 7 + 11 = 18 there is no entry above this pair, so the search starts again at
    // the first.
    EXPECT_EQ(shapekeys::nextTorusKnot(7, 11), steps[0]);
}

// One row of the table below. The step is a function pointer, so a single test body can drive the
// sector, side and radius keys alike.
struct StepCase {
    const char* name;
    void (*step)(TubeParameters&, int);
    int direction;
    TubeParameters from;
    TubeParameters expected;
};

class ShapeKeySteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(ShapeKeySteps, MoveByTheirStrideAndStopAtTheirLimits)
{
    // A copy, because the step changes its argument in place and the parameter is const. All three
    // values are compared afterwards, so a key that also moved another field would fail; the
    // radius has to match exactly, with no tolerance.
    TubeParameters tube = GetParam().from;
    GetParam().step(tube, GetParam().direction);
    EXPECT_EQ(tube.sectorCount, GetParam().expected.sectorCount);
    EXPECT_EQ(tube.sideCount, GetParam().expected.sideCount);
    EXPECT_EQ(tube.tubeRadius, GetParam().expected.tubeRadius);
}

using namespace shapekeys;
// Sectors move to the next multiple of 18 in the key's direction, not by 18 from where they are:
// 100 goes up to 108 and down to 90. The radius does the same with hundredths, so 0.155 goes down
// to 0.15. The braces fill radius, sectors and sides, and leave the other tube fields at their
// defaults. The names become test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Steps, ShapeKeySteps,
    ::testing::Values(StepCase{"SectorsUp", stepSectors, +1, {0.2f, 90, 18}, {0.2f, 108, 18}},
                      StepCase{"SectorsDown", stepSectors, -1, {0.2f, 90, 18}, {0.2f, 72, 18}},
                      StepCase{"SectorsOffTheStrideUp", stepSectors, +1, {0.2f, 100, 18}, {0.2f, 108, 18}},
                      StepCase{"SectorsOffTheStrideDown", stepSectors, -1, {0.2f, 100, 18}, {0.2f, 90, 18}},
                      StepCase{"SectorsStopAtTheMost", stepSectors, +1, {0.2f, kMostSectors, 18}, {0.2f, kMostSectors, 18}},
                      // a value beyond the keys' range (an option's) is never moved the other way
                      StepCase{"SectorsBeyondTheMostStayForMore", stepSectors, +1, {0.2f, 1000, 18}, {0.2f, 1000, 18}},
                      StepCase{"SectorsBeyondTheMostComeDownForFewer", stepSectors, -1, {0.2f, 9000, 18}, {0.2f, kMostSectors, 18}},
                      StepCase{"SidesBeyondTheMostStayForMore", stepSides, +1, {0.2f, 90, 40}, {0.2f, 90, 40}},
                      StepCase{"TubeOffTheHundredthsGoesToTheNext", stepTubeRadius, +1, {0.005f, 90, 18}, {0.01f, 90, 18}},
                      StepCase{"TubeBelowTheThinnestStaysForThinner", stepTubeRadius, -1, {0.005f, 90, 18}, {0.005f, 90, 18}},
                      StepCase{"TubeBeyondTheThickestStaysForThicker", stepTubeRadius, +1, {1.5f, 90, 18}, {1.5f, 90, 18}},
                      StepCase{"TubeOffTheHundredthsDown", stepTubeRadius, -1, {0.155f, 90, 18}, {0.15f, 90, 18}},
                      StepCase{"SectorsStopAtTheFewest", stepSectors, -1, {0.2f, 18, 18}, {0.2f, kFewestSectors, 18}},
                      StepCase{"SidesUp", stepSides, +1, {0.2f, 90, 18}, {0.2f, 90, 19}},
                      StepCase{"SidesStopAtTheMost", stepSides, +1, {0.2f, 90, kMostSides}, {0.2f, 90, kMostSides}},
                      StepCase{"SidesStopAtThree", stepSides, -1, {0.2f, 90, 3}, {0.2f, 90, 3}},
                      StepCase{"TubeUp", stepTubeRadius, +1, {0.2f, 90, 18}, {0.21f, 90, 18}},
                      StepCase{"TubeDown", stepTubeRadius, -1, {0.15f, 90, 18}, {0.14f, 90, 18}},
                      StepCase{"TubeStopsAtAHair", stepTubeRadius, -1, {0.01f, 90, 18}, {0.01f, 90, 18}},
                      StepCase{"TubeStopsAtOne", stepTubeRadius, +1, {1.0f, 90, 18}, {1.0f, 90, 18}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShapeKeys, EveryRadiusTheKeysReachReadsBackAsItsOwnDecimal)
{
    // the printed commands give the radius as text; it must be the float the keys made
    TubeParameters tube{0.01f};
    // The text is made from the integer k, so it carries no rounding from earlier steps: k = 7
    // gives "0.07". The tube is stepped after the comparison to stay level with k. A key that
    // merely added 0.01f over and over would gather rounding errors, and the exact comparison
    // would catch them.
    for (int k = kThinnestTubeHundredths; k < kThickestTubeHundredths; ++k) {
        char text[16];
        std::snprintf(text, sizeof text, "%d.%02d", k / 100, k % 100);
        float parsed = 0.0f;
        std::from_chars(text, text + std::char_traits<char>::length(text), parsed);
        EXPECT_EQ(tube.tubeRadius, parsed) << text;
        stepTubeRadius(tube, +1);
    }
}

TEST(ShapeKeys, KindsCycleThroughTheCurveOnlyWhenThereIsOne)
{
    // The flag says whether there is a curve to show. Without one the torus knot leads straight
    // back to the knot; with one the curve comes between them.
    EXPECT_EQ(nextKind(ShapeKind::Knot, false), ShapeKind::TorusKnot);
    EXPECT_EQ(nextKind(ShapeKind::TorusKnot, false), ShapeKind::Knot);
    EXPECT_EQ(nextKind(ShapeKind::TorusKnot, true), ShapeKind::Curve);
    EXPECT_EQ(nextKind(ShapeKind::Curve, true), ShapeKind::Knot);
}

}  // namespace
