// The viewer's GL set-up and frame in a real context: state read back, pixels
// looked at with tolerant colour ranges.
#include "FrameLoop.h"
#include "GlWindow.h"
#include "Input.h"
#include "Overlay.h"
#include "Scene.h"
#include "SceneFrame.h"
#include "ViewerState.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

// Drives the viewer's own callbacks and draw functions directly, with no event loop, and judges
// them by GL state read back and by counting pixels of the back buffer. The fixture rebuilds the
// same start for each test: a context, a reset global viewerState, a three-leaf knot, initGl and
// then a reshape to 800 x 800. viewerState, the knot and the GL context outlive a single test, so
// a test that shrinks or oversizes the viewport needs the next reshape before its pixels mean
// anything again. Colour checks use ranges, because lighting and blending do not give exact
// values.
constexpr int size = 800;

class ViewerGl : public ::testing::Test {
protected:
    // The order matters: GL calls need the context that openGlWindow provides, and the reshape has
    // to follow initGl so that the projection and viewport are the last things set.
    void SetUp() override
    {
        openGlWindow(size, size);
        // Tests write to this global, through keys or directly, so it starts over here. The font
        // is assigned afterwards because the reset overwrites the whole struct.
        viewerState = ViewerState{};
        viewerState.overlayFont = GLUT_BITMAP_8_BY_13;
        knot.setLeafCount(3);
        initGl();
        ::testing::internal::CaptureStdout();
        onReshape(size, size);
        // Kept for the test that compares the resize report, and captured for all tests so the
        // report stays out of their output.
        reshapeOutput = ::testing::internal::GetCapturedStdout();
        // glGetError hands back one recorded flag a call, so it is called until none is left. An
        // error raised during set-up would otherwise be blamed on the test body.
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    std::vector<unsigned char> frame()
    {
        drawScene();
        return readBackBuffer(size, size);
    }

    std::string reshapeOutput;
};

// The 16 values come in GL's column-major order: [0] and [5] scale x and y, [10] and [14] are the
// depth scale and offset.
std::array<float, 16> matrix(GLenum which)
{
    std::array<float, 16> m{};
    glGetFloatv(which, m.data());
    return m;
}

std::array<float, 4> floats(GLenum which)
{
    std::array<float, 4> v{};
    glGetFloatv(which, v.data());
    return v;
}

TEST_F(ViewerGl, InitGlSetsTheFixedFunctionStateAndLight)
{
    for (GLenum cap : {GL_DEPTH_TEST, GL_LIGHTING, GL_TEXTURE_2D, GL_CULL_FACE, GL_BLEND, GL_LIGHT0})
        EXPECT_TRUE(glIsEnabled(cap)) << std::hex << cap;
    // These must stay off after set-up; checking only the enabled ones would miss a capability
    // switched on by mistake.
    for (GLenum cap : {GL_LINE_SMOOTH, GL_COLOR_MATERIAL, GL_POLYGON_OFFSET_FILL})
        EXPECT_FALSE(glIsEnabled(cap)) << std::hex << cap;

    GLint value = 0;
    glGetIntegerv(GL_SHADE_MODEL, &value);
    EXPECT_EQ(value, GL_SMOOTH);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
    EXPECT_EQ(value, 4);
    glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &value);
    EXPECT_EQ(value, GL_NICEST);
    glGetIntegerv(GL_LINE_SMOOTH_HINT, &value);
    EXPECT_EQ(value, GL_NICEST);
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(value, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, &value);
    EXPECT_EQ(value, GL_ONE_MINUS_SRC_ALPHA);
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LEQUAL);
    glGetIntegerv(GL_FRONT_FACE, &value);
    EXPECT_EQ(value, GL_CCW);
    EXPECT_EQ(floats(GL_COLOR_CLEAR_VALUE), (std::array<float, 4>{0, 0, 0, 0}));

    std::array<float, 4> light{};
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, light.data());
    EXPECT_EQ(light, (std::array<float, 4>{0.3f, 0.3f, 0.3f, 1}));
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, light.data());
    EXPECT_EQ(light, (std::array<float, 4>{0.7f, 0.7f, 0.7f, 1}));
    glGetLightfv(GL_LIGHT0, GL_SPECULAR, light.data());
    EXPECT_EQ(light, (std::array<float, 4>{1, 1, 1, 1}));
    // GL stores the position after transforming it by the modelview of that moment, so a rotation
    // in force when the light was set would show here. The last component 0 makes it a direction,
    // which a translation does not move.
    glGetLightfv(GL_LIGHT0, GL_POSITION, light.data());
    EXPECT_EQ(light, (std::array<float, 4>{0, 0, 1, 0}));
}

TEST_F(ViewerGl, ReshapeSetsTheViewportAndA40DegreePerspective)
{
    // Both sizes are 800x800, which holds only while no window manager puts a frame around the
    // test's window.
    EXPECT_EQ(reshapeOutput,
              "window resized: 800 x 800\n=========================\nfull window size with border: 800x800\n"
              "client window size: 800x800\n=========================\n");
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, size, size}));
    const auto projection = matrix(GL_PROJECTION_MATRIX);
    // The y scale is the cotangent of half the field of view: 40 degrees gives 1 / tan(20) = about
    // 2.747.
    EXPECT_NEAR(projection[5], 1.0 / std::tan(20.0 * M_PI / 180.0), 1e-5);
    EXPECT_NEAR(projection[0], projection[5], 1e-6) << "square window, aspect 1";
    // near 1 and far 1000 give these two terms
    EXPECT_NEAR(projection[10], -1001.0 / 999.0, 1e-5);
    EXPECT_NEAR(projection[14], -2000.0 / 999.0, 1e-5);
    EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), (std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

TEST_F(ViewerGl, ReshapeToHeightZeroKeepsAFiniteProjectionAndReportsWhatGlutGave)
{
    ::testing::internal::CaptureStdout();
    onReshape(640, 0);
    const std::string report = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(report.substr(0, report.find('\n')), "window resized: 640 x 0");
    for (float v : matrix(GL_PROJECTION_MATRIX))
        EXPECT_TRUE(std::isfinite(v));
    // The x scale is the y scale divided by the aspect. With the height taken as 1 the aspect is
    // 640, so 2.747 becomes about 0.0043; dividing by the real height 0 would leave no finite
    // value.
    EXPECT_NEAR(matrix(GL_PROJECTION_MATRIX)[0], matrix(GL_PROJECTION_MATRIX)[5] / 640.0f, 1e-6)
        << "aspect taken as if the height were 1";
    drawScene();  // nothing is visible at height 0; the frame must only not fail
    glFinish();
    // llvmpipe aborts at exit while compiling for a drawable left at height 0
    ::testing::internal::CaptureStdout();
    onReshape(size, size);
    drawScene();
    glFinish();
    ::testing::internal::GetCapturedStdout();
}

// X takes windows up to 32767 a side, twice what llvmpipe draws: the report keeps the
// window's real size, while the viewport stays within the GL's limit and nothing is
// drawn into the drawable until it is back within it.
TEST_F(ViewerGl, AWindowBeyondTheGlsLargestViewportIsReportedButNotDrawnAtThatSize)
{
    GLint most[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, most);
    // The array starts at zero, so a query that wrote nothing stops the test here.
    ASSERT_GT(most[0], 0);
    ASSERT_LT(most[0], 32767) << "this GL takes the largest X window; nothing to keep within";
    // Both sides too large, then each alone, so that width and height are shown to be limited
    // independently.
    const std::pair<int, int> sizes[] = {{32767, 32767}, {32767, 600}, {700, 32767}};
    for (const auto& [width, height] : sizes) {
        ::testing::internal::CaptureStdout();
        onReshape(width, height);
        const std::string report = ::testing::internal::GetCapturedStdout();
        const std::string real = std::to_string(width) + " x " + std::to_string(height);
        EXPECT_EQ(report.substr(0, report.find('\n')), "window resized: " + real);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], std::min(width, static_cast<int>(most[0]))) << real;
        EXPECT_EQ(viewport[3], std::min(height, static_cast<int>(most[1]))) << real;
        const ViewportSize fitted = viewportFor(width, height);
        EXPECT_EQ(fitted.width, viewport[2]) << real;
        EXPECT_EQ(fitted.height, viewport[3]) << real;
        // the aspect is the viewport's, so the knot keeps its shape in the part that is drawn
        const std::array<float, 16> projection = matrix(GL_PROJECTION_MATRIX);
        // Multiplying the x scale by the viewport's aspect must give back the y scale. With a
        // limit of 16384, a 32767 x 600 window has the aspect 16384 / 600, not 32767 / 600.
        EXPECT_NEAR(projection[0] * static_cast<float>(viewport[2]) / static_cast<float>(viewport[3]), projection[5],
                    1e-4)
            << real;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << real;
    }
    EXPECT_EQ(viewportFor(size, size).width, size);
    ::testing::internal::CaptureStdout();
    onReshape(size, size);
    ::testing::internal::GetCapturedStdout();
    // A normal frame after the oversized reshapes shows that drawing resumes once the window fits
    // again.
    const std::vector<unsigned char> pixels = frame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_FALSE(pixels.empty());
}

TEST_F(ViewerGl, TorusIsBlendedTranslucently)
{
    // over a red background the torus lets the red through
    glClearColor(1, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The red is already in the buffer; this only puts back the clear colour that initGl is
    // expected to leave.
    glClearColor(0, 0, 0, 0);
    glPushMatrix();
    // The reshape left the modelview at identity, so this translation alone is the camera.
    glTranslatef(0, 0, -viewerState.cameraDistance);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, colours::torusDiffuse);
    torus.drawSurface();
    glPopMatrix();
    const auto pixels = readBackBuffer(size, size);
    // the ring at x = 1 (the centre of the tube) lands at about 0.55 of the half-width from the middle
    const Rgba ring = pixelAt(pixels, size, 400 + 220, 400);
    // A grey surface adds the same to each channel, so red leads green by what is left of the
    // background, about 255 * (1 - alpha) for one layer. An opaque torus would bring the lead
    // close to 0.
    EXPECT_GT(ring.r, ring.g + 60) << "red shows through";
    EXPECT_GT(ring.g, 40) << "the torus adds its own grey";
    EXPECT_NEAR(ring.g, ring.b, 8);
    const Rgba hole = pixelAt(pixels, size, 400, 400);
    // Only green is tested, since the red background fills the hole.
    EXPECT_EQ(hole.g, 0) << "the hole stays background";
}

TEST_F(ViewerGl, DefaultFrameShowsGreyTubeBlackEdgesRedMarkersNoOrange)
{
    const auto pixels = frame();
    EXPECT_GT(countPixels(pixels, shade::redLow, shade::redHigh), 40);
    int grey = 0, edges = 0;
    for (int row = 0; row < size; ++row) {
        for (int x = 2; x < size - 2; ++x) {
            const Rgba p = pixelAt(pixels, size, x, row);
            grey += isGrey(p, 40) ? 1 : 0;
            // a one-pixel black line with lit tube on both sides
            const bool black = p.r < 15 && p.g < 15 && p.b < 15;
            // The background is black too, so darkness alone proves nothing: at the tube's outline
            // only one side is grey. Looking two pixels away steps over the line itself, and is
            // why x keeps 2 from either border.
            edges += black && isGrey(pixelAt(pixels, size, x - 2, row), 40) &&
                             isGrey(pixelAt(pixels, size, x + 2, row), 40)
                         ? 1
                         : 0;
        }
    }
    EXPECT_GT(grey, 30000);
    EXPECT_GT(edges, 1000) << "black edges over the lit tube";
    EXPECT_EQ(countPixels(pixels, shade::orangeLow, shade::orangeHigh), 0);
}

TEST_F(ViewerGl, PathModeShowsTheOrangeLineAndNoTubeOrMarkers)
{
    viewerState.showPath = true;
    viewerState.showTorus = false;
    const auto pixels = frame();
    EXPECT_GT(countPixels(pixels, shade::orangeLow, shade::orangeHigh), 1500);
    EXPECT_EQ(countPixels(pixels, shade::redLow, shade::redHigh), 0);
    int grey = 0;
    // The overlay's text could pass for grey. Its eighth line reaches down to row 800 - 104 - 3 =
    // 693, so stopping below row 680 leaves it out.
    for (int row = 20; row < size - 120; ++row)  // between the hint and the overlay lines
        for (int x = 0; x < size; ++x)
            grey += isGrey(pixelAt(pixels, size, x, row), 40) ? 1 : 0;
    EXPECT_LT(grey, 200) << "no tube";
}

TEST_F(ViewerGl, KeyDSwitchesPolygonModeDepthTestAndCulling)
{
    struct Row {
        GLint mode;
        bool depthAndCulling;
    };
    const Row rows[] = {{GL_LINE, false}, {GL_POINT, false}, {GL_FILL, true}};
    for (const Row& row : rows) {
        // The state carries over from row to row: each press moves one mode on, and the third
        // returns to filled polygons.
        onKey('d', 0, 0);
        // GL_POLYGON_MODE writes two values, front and back, so a single GLint would be overrun.
        GLint mode[2] = {};
        glGetIntegerv(GL_POLYGON_MODE, mode);
        EXPECT_EQ(mode[0], row.mode);
        EXPECT_EQ(mode[1], row.mode);
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST) == GL_TRUE, row.depthAndCulling);
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE) == GL_TRUE, row.depthAndCulling);
    }
    // The cycle is back at its start, so the capital letter must step to mode 1 just as the small
    // one did.
    onKey('D', 0, 0);
    EXPECT_EQ(viewerState.drawMode, 1);
}

TEST_F(ViewerGl, OverlayLeavesMatricesModeAndColourAsFound)
{
    glMatrixMode(GL_MODELVIEW);
    // An arbitrary translation and colour, so that an overlay which reset them to defaults instead
    // of restoring them would be caught.
    glTranslatef(0.25f, -1, -5);
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    const auto modelview = matrix(GL_MODELVIEW_MATRIX);
    const auto projection = matrix(GL_PROJECTION_MATRIX);
    const auto colour = floats(GL_CURRENT_COLOR);

    drawOverlay();

    EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), modelview);
    EXPECT_EQ(matrix(GL_PROJECTION_MATRIX), projection);
    EXPECT_EQ(floats(GL_CURRENT_COLOR), colour);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Rows counted from the bottom, as GL reads them back.
int whiteInRows(const std::vector<unsigned char>& pixels, int from, int to)
{
    return countPixelsInRows(pixels, size, from, to, shade::whiteLow, shade::whiteHigh);
}

TEST_F(ViewerGl, OverlayTextSitsAtTheTopAndTheHintAtTheBottom)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawOverlay();
    auto pixels = readBackBuffer(size, size);
    // Line k has its baseline 13 * k rows below the top, and its band runs from 3 rows under that
    // to 10 above: rows 784 to 797 for the first line, 771 to 784 for the second.
    for (int k = 1; k <= 8; ++k)
        EXPECT_GT(whiteInRows(pixels, size - 13 * k - 3, size - 13 * k + 10), 60) << "line " << k;
    EXPECT_GT(whiteInRows(pixels, 0, 12), 150) << "hint";
    // The upper bound is 800 - 104 - 4 = 692, one row under the eighth line's band.
    EXPECT_EQ(whiteInRows(pixels, 14, size - 13 * 8 - 4), 0) << "nothing between";

    // after a resize the lines follow the top edge
    onReshape(600, 400);
    // The viewport does not limit glClear, so the text of the first pass, higher up in the buffer,
    // goes too.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawOverlay();
    // Only the callback ran and the drawable keeps its 800 x 800 pixels, so the read does as well;
    // the new top edge lies at row 400 and nothing may appear above it.
    pixels = readBackBuffer(size, size);
    EXPECT_GT(whiteInRows(pixels, 400 - 13 - 3, 400 - 13 + 10), 60);
    EXPECT_EQ(whiteInRows(pixels, 401, size), 0);
    EXPECT_GT(whiteInRows(pixels, 0, 12), 150);
}

}  // namespace
