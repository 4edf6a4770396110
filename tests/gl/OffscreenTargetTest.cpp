// The framebuffer knot-render draws into: several samples a pixel resolved
// into the intermediate shades of an edge's coverage, and the alpha a frame
// holds read back with the colours it covers.
#define GL_GLEXT_PROTOTYPES
#include "GlWindow.h"
#include "OffscreenTarget.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

constexpr int side = 64;

// A white triangle whose long edge crosses the picture diagonally, on black.
void drawDiagonal()
{
    glViewport(0, 0, side, side);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_TRIANGLES);
    // With identity matrices these are clip coordinates. The long edge climbs from the lower left
    // corner to 0.7 / 2 * 64 = 22.4 pixels at the right side, a shallow slope that cuts pixels at
    // many different heights.
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -0.3f);
    glVertex2f(1.0f, -1.0f);
    glEnd();
}

// Collects the distinct red bytes, one from each group of four. The picture is white on black, so
// red alone tells the shade.
std::set<int> redLevels(const std::vector<unsigned char>& rgba)
{
    std::set<int> levels;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        levels.insert(rgba[i]);
    return levels;
}

TEST(OffscreenTarget, SamplesGiveAnEdgeTheShadesOfItsCoverage)
{
    openGlWindow(side, side);
    const int most = maxTargetSamples();
    ASSERT_GE(most, 4) << "llvmpipe multisamples";
    for (const int samples : {1, 4}) {
        SCOPED_TRACE(samples);
        OffscreenTarget target;
        std::string error;
        ASSERT_TRUE(target.create(side, side, error, samples)) << error;
        drawDiagonal();
        const std::vector<unsigned char> first = target.readPixels();
        EXPECT_EQ(takeGlErrors(), "");
        const std::set<int> levels = redLevels(first);
        // Four samples allow 0 to 4 covered ones, hence up to five shades, near 0, 64, 128, 191
        // and 255; at least four must turn up.
        if (samples == 1)
            EXPECT_EQ(levels, (std::set<int>{0, 255})) << "one sample: inside or outside";
        else
            EXPECT_GE(levels.size(), 4u) << "partly covered pixels between black and white";
        EXPECT_TRUE(levels.count(0) && levels.count(255));

        // the next frame draws into the same target after a read
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        const std::vector<unsigned char> second = target.readPixels();
        // Bytes 2 and 0 are the first pixel's blue and red. Neither white nor black has blue
        // without red, so only the new clear can give this.
        EXPECT_EQ(second[2], 255) << "the read left the frame's own buffers bound for drawing";
        EXPECT_EQ(second[0], 0);
    }
}

// The count asked for is one the GL may not have: the target says what it gave, at least that.
TEST(OffscreenTarget, SaysHowManySamplesTheGlGave)
{
    openGlWindow(side, side);
    for (const int asked : {1, 2, 3, 4}) {
        OffscreenTarget target;
        std::string error;
        ASSERT_TRUE(target.create(side, side, error, asked)) << error;
        EXPECT_GE(target.givenSamples(), asked);
        if (asked == 1) {
            EXPECT_EQ(target.givenSamples(), 1);
        }
        GLint drawn = 0;
        glGetIntegerv(GL_SAMPLES, &drawn);
        EXPECT_EQ(std::max(1, static_cast<int>(drawn)), target.givenSamples()) << asked;
    }
}

TEST(OffscreenTarget, AlphaAsDrawnKeepsCoverAndStraightColours)
{
    openGlWindow(side, side);
    OffscreenTarget target;
    std::string error;
    ASSERT_TRUE(target.create(side, side, error, 4)) << error;
    glViewport(0, 0, side, side);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    // Over the cleared black the square stores red 1 * 0.5 = 0.5 and alpha 0.5 * 1 = 0.5. A source
    // factor of GL_SRC_ALPHA for alpha too would store 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // a half-covering orange square over the left half
    glColor4f(1.0f, 0.5f, 0.0f, 0.5f);
    glRectf(-1.0f, -1.0f, 0.0f, 1.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    const std::vector<unsigned char> drawn = target.readPixels(OffscreenTarget::Alpha::AsDrawn);
    // The stored colour is divided by its alpha: red 0.5 / 0.5 gives 255, green 0.25 / 0.5 gives
    // 128.
    const Rgba inside = pixelAt(drawn, side, side / 4, side / 2);
    EXPECT_NEAR(inside.a, 128, 2);
    EXPECT_NEAR(inside.r, 255, 2) << "the colour itself, not its share";
    EXPECT_NEAR(inside.g, 128, 3);
    EXPECT_NEAR(inside.b, 0, 2);
    const Rgba outside = pixelAt(drawn, side, 3 * side / 4, side / 2);
    EXPECT_EQ(outside.a, 0);

    // A second read of the same frame still finds the stored red of 0.5, about 128, so the first
    // read left the target's contents as they were.
    const std::vector<unsigned char> opaque = target.readPixels();
    EXPECT_EQ(pixelAt(opaque, side, 3 * side / 4, side / 2).a, 255) << "as a window shows it";
    EXPECT_NEAR(pixelAt(opaque, side, side / 4, side / 2).r, 128, 2) << "premultiplied over black";
}

}  // namespace
