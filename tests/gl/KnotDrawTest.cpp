// The knot's own draw operations in a real context: the state they leave and what reaches the pixels.
#include "GlWindow.h"
#include "TrefoilKnot.h"

#include <gtest/gtest.h>

#include <array>

namespace {

constexpr int size = 800;

void lookAtKnot()
{
    glViewport(0, 0, size, size);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -2, 2, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

TEST(KnotDraw, PathAndPointsAreUnlitInTheirColourAndLeaveLightingAndTexturingOn)
{
    openGlWindow(size, size);
    const TrefoilKnot knot;
    const float orange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    struct Case {
        const char* name;
        const float* colour;
        void (TrefoilKnot::*draw)(const float*) const;
        Rgba low, high;
        int minimum;
    };
    const Case cases[] = {
        // 90 segments of a curve about 10 units long, a pixel wide at 200 pixels a unit
        {"path", orange, &TrefoilKnot::drawPath, shade::orangeLow, shade::orangeHigh, 1500},
        // 90 ring markers and the last vertex, 5 x 5 pixels each, some overlapping
        {"points", red, &TrefoilKnot::drawPoints, shade::redLow, shade::redHigh, 90 * 20},
    };
    for (const Case& c : cases) {
        lookAtKnot();
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glPointSize(5);
        (knot.*c.draw)(c.colour);
        glPointSize(1);

        EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << c.name;
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << c.name;
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY)) << c.name;
        std::array<float, 4> current{}, diffuse{};
        glGetFloatv(GL_CURRENT_COLOR, current.data());
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse.data());
        EXPECT_EQ(current, (std::array<float, 4>{c.colour[0], c.colour[1], c.colour[2], c.colour[3]})) << c.name;
        EXPECT_EQ(diffuse, current) << c.name;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name;

        glDisable(GL_LIGHTING);  // unlit: the pixels carry the colour itself
        const auto pixels = readBackBuffer(size, size);
        EXPECT_GT(countPixels(pixels, c.low, c.high), c.minimum) << c.name;
        const int background = countPixels(pixels, {0, 0, 0, 0}, {0, 0, 0, 255});
        EXPECT_EQ(size * size - background, countPixels(pixels, c.low, c.high))
            << c.name << ": nothing but the one colour";
    }
}

}  // namespace
