// Keys and drags change the viewer's state exactly and nothing else.
#include "Input.h"
#include "Camera.h"
#include "ShapeKeys.h"
#include "ShownShape.h"
#include "Scene.h"
#include "ViewerState.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

namespace {

// The handlers under test work on the globals viewerState and knot, so both are put back before
// each test. The shape set through showShape is not reset here; a test that changes it has to
// restore it itself.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        viewerState = ViewerState{};
        // The new ViewerState holds a leaf count of 3, and the knot has to agree with it because
        // the tests compare both.
        knot.setLeafCount(3);
    }
};

TEST_F(InputTest, ToggleKeysActInEitherCaseAndOthersDoNothing)
{
    struct Case {
        unsigned char key;
        // A pointer to member lets one loop check a different flag for each row.
        bool ViewerState::*flag;
    };
    const Case cases[] = {{' ', &ViewerState::showTexture}, {'p', &ViewerState::showPath},
                          {'P', &ViewerState::showPath},    {'t', &ViewerState::showTorus},
                          {'T', &ViewerState::showTorus}};
    for (const Case& c : cases) {
        viewerState = ViewerState{};
        // Read rather than assumed, since the flags start differently: showTorus is on,
        // showTexture and showPath are off.
        const bool before = viewerState.*c.flag;
        onKey(c.key, 0, 0);
        EXPECT_NE(viewerState.*c.flag, before) << "key " << c.key;
        onKey(c.key, 0, 0);
        EXPECT_EQ(viewerState.*c.flag, before) << "key " << c.key;
    }

    viewerState = ViewerState{};
    // The state is not reset between these keys, so a change made by one also shows at the ones
    // after it. The list holds ints so that 200, beyond ASCII, fits and a failure prints a number.
    for (int key : {int('a'), int('x'), int('Q'), int('1'), int('\r'), int('\t'), 200}) {
        onKey(static_cast<unsigned char>(key), 5, 7);
        EXPECT_FALSE(viewerState.showTexture || viewerState.showPath) << "key " << int(key);
        EXPECT_TRUE(viewerState.showTorus && viewerState.showPoints) << "key " << int(key);
        EXPECT_EQ(viewerState.leafCount, 3);
        EXPECT_EQ(viewerState.drawMode, 0);
    }
    EXPECT_EQ(knot.getLeafCount(), 3);
}

TEST_F(InputTest, NStepsTheLeafCountThroughTwoToTenAndRebuildsTheKnot)
{
    // Counting starts from the 3 set in SetUp: the seventh press reaches 10, the eighth wraps to
    // 2, and two more climb back to 4.
    const int expected[] = {4, 5, 6, 7, 8, 9, 10, 2, 3, 4};
    for (int i = 0; i < 10; ++i) {
        onKey(i % 2 == 0 ? 'n' : 'N', 0, 0);
        EXPECT_EQ(viewerState.leafCount, expected[i]);
        EXPECT_EQ(knot.getLeafCount(), expected[i]);
    }
    EXPECT_EQ(knot.getVertexCount(), 6480u) << "N leaves the counts alone";
    EXPECT_EQ(knot.getIndexCount(), 9720u);
}

TEST_F(InputTest, DrawModeCyclesThroughThreeModes)
{
    EXPECT_EQ(shapekeys::nextDrawMode(0), 1);
    EXPECT_EQ(shapekeys::nextDrawMode(1), 2);
    EXPECT_EQ(shapekeys::nextDrawMode(2), 0);
}

// A drag is a sequence of button events and motions; each row gives the
// resulting camera and the last recorded pointer position.
struct Step {
    // A Move has no button of its own; its rows put 0 there and the test ignores it.
    enum Kind { Press, Release, Move } kind;
    int button;
    int x, y;
};
struct DragCase {
    // Becomes the last part of the test's name, so it must be unique among the rows and made of
    // letters and digits.
    const char* name;
    std::vector<Step> steps;
    float angleX, angleY, distance, mouseX, mouseY;
};

// Deriving from InputTest runs its SetUp before each row, so every drag starts at angles 0 and
// distance 5.
class DragTest : public InputTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragTest, EndsWithTheExpectedCamera)
{
    for (const Step& s : GetParam().steps) {
        if (s.kind == Step::Move)
            onMouseMotion(s.x, s.y);
        else
            onMouseButton(s.button, s.kind == Step::Press ? GLUT_DOWN : GLUT_UP, s.x, s.y);
    }
    EXPECT_FLOAT_EQ(viewerState.cameraAngleX, GetParam().angleX);
    EXPECT_FLOAT_EQ(viewerState.cameraAngleY, GetParam().angleY);
    EXPECT_FLOAT_EQ(viewerState.cameraDistance, GetParam().distance);
    EXPECT_FLOAT_EQ(viewerState.mouseX, GetParam().mouseX);
    EXPECT_FLOAT_EQ(viewerState.mouseY, GetParam().mouseY);
}

const int L = GLUT_LEFT_BUTTON, M = GLUT_MIDDLE_BUTTON, R = GLUT_RIGHT_BUTTON;
// In LeftOnly the pointer goes from (100, 100) to (140, 120): 40 across adds 40 to angleY, 20 down
// adds 20 to angleX. Zooming takes 0.2 per pixel down: RightOnly ends 10 higher, so 5 becomes 7,
// and its mouseX stays 100 because a zoom records only y. With both buttons held, rotation wins.
// After the left release at (50, 60), the move to y 65 counts from there: 5 - 5 * 0.2 = 4. A wheel
// step is taken on the press alone, so two presses around a release give two steps.
INSTANTIATE_TEST_SUITE_P(
    Drags, DragTest,
    ::testing::Values(
        DragCase{"LeftOnly", {{Step::Press, L, 100, 100}, {Step::Move, 0, 130, 90}, {Step::Move, 0, 140, 120},
                              {Step::Release, L, 140, 120}},
                 20, 40, 5, 140, 120},
        DragCase{"RightOnly", {{Step::Press, R, 100, 100}, {Step::Move, 0, 300, 110}, {Step::Move, 0, 0, 90}},
                 0, 0, 7, 100, 90},
        DragCase{"BothHeldOnlyRotates", {{Step::Press, L, 10, 10}, {Step::Press, R, 10, 10},
                                         {Step::Move, 0, 20, 40}},
                 30, 10, 5, 20, 40},
        DragCase{"ReleaseLeftThenZoomWithoutJump",
                 {{Step::Press, L, 10, 10}, {Step::Press, R, 10, 10}, {Step::Move, 0, 20, 40},
                  {Step::Release, L, 50, 60}, {Step::Move, 0, 70, 65}},
                 30, 10, 4, 50, 65},
        DragCase{"MiddleOnlyRecordsThePosition", {{Step::Press, M, 30, 40}, {Step::Move, 0, 90, 140}},
                 0, 0, 5, 30, 40},
        DragCase{"ZoomPastTheEyeHasNoLimit", {{Step::Press, R, 0, 0}, {Step::Move, 0, 0, 50}},
                 0, 0, -5, 0, 50},
        // 3 and 4 are the wheel; 5 and 6, a wheel's sideways tilt, mean nothing to the viewer
        DragCase{"HigherButtonsAreIgnored", {{Step::Press, 5, 5, 6}, {Step::Move, 0, 50, 60},
                                              {Step::Release, 6, 7, 8}},
                 0, 0, 5, 7, 8},
        DragCase{"WheelUpComesCloserAndDragsNothing", {{Step::Press, 3, 5, 6}, {Step::Move, 0, 50, 60},
                                                       {Step::Release, 3, 7, 8}},
                 0, 0, 5 - camera::kWheelZoomStep, 7, 8},
        DragCase{"WheelDownGoesAway", {{Step::Press, 4, 5, 6}, {Step::Release, 4, 5, 6}, {Step::Press, 4, 5, 6}},
                 0, 0, 5 + 2 * camera::kWheelZoomStep, 5, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, ButtonStatesOtherThanDownAndUpOnlyRecordThePosition)
{
    onMouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, 1, 2);
    // State 7 is neither down nor up, so the button stays held from the call before while the
    // position still moves to (3, 4).
    onMouseButton(GLUT_LEFT_BUTTON, 7, 3, 4);
    EXPECT_TRUE(viewerState.leftButtonDown);
    EXPECT_FLOAT_EQ(viewerState.mouseX, 3);
    EXPECT_FLOAT_EQ(viewerState.mouseY, 4);
}

// A "more" key never takes a value given beyond its range back the other way: it stays, and
// the viewer says the key's range; the "fewer" key brings it into the range.
TEST_F(InputTest, AValueBeyondTheKeysRangeIsNeverSteppedTheOtherWay)
{
    ShapeParameters shape;
    shape.kind = ShapeKind::TorusKnot;
    shape.torusKnot.tube.sectorCount = 1000;
    shape.torusKnot.tube.sideCount = 40;
    shape.torusKnot.tube.tubeRadius = 0.005f;
    ASSERT_EQ(showShape(shape), "");
    struct Case {
        unsigned char key;
        int sectors, sides;
        float tube;
        const char* said;
    };
    // The rows run in order on one shape, so each repeats what earlier keys left. The first three
    // push further out of range and change nothing; the last three land exactly on the nearest
    // limit, as 1000 sectors become 216, and print nothing.
    const Case cases[] = {
        {'.', 1000, 40, 0.005f, "knot-viewer: 1000 sectors stay: the keys step them from 18 to 216\n"},
        {']', 1000, 40, 0.005f, "knot-viewer: 40 sides stay: the keys step them from 3 to 24\n"},
        {'-', 1000, 40, 0.005f, "knot-viewer: the tube 0.005 stays: the keys step it from 0.01 to 1\n"},
        {'+', 1000, 40, 0.01f, ""},
        {',', 216, 40, 0.01f, ""},
        {'[', 216, 24, 0.01f, ""},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        onKey(c.key, 0, 0);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said) << c.key;
        const TubeParameters& tube = shownShape().torusKnot.tube;
        EXPECT_EQ(tube.sectorCount, c.sectors) << c.key;
        EXPECT_EQ(tube.sideCount, c.sides) << c.key;
        EXPECT_EQ(tube.tubeRadius, c.tube) << c.key;
    }
    // Puts the default shape back for the tests that follow, since SetUp does not.
    ASSERT_EQ(showShape(ShapeParameters{}), "");
}

}  // namespace
