// What knot-render decides about its pictures without GL: the background's
// colours, the names of a turntable's frames, and where the camera goes to fit
// a shape.
#include "Background.h"
#include "CameraFit.h"
#include "FrameNames.h"

#include "BuiltShape.h"
#include "ShapeParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

TEST(RenderBackground, ReadsNamesAndHexInEitherCase)
{
    // A short colour doubles its digits: the 8 in #f80 becomes 0x88, which is 136, while the 80 in
    // #ff8000 is 128. "transparent" also sets the three colour channels to 0.
    const struct {
        const char* text;
        float r, g, b;
        bool transparent;
    } cases[] = {
        {"black", 0, 0, 0, false},          {"white", 1, 1, 1, false},
        {"grey", 128 / 255.0f, 128 / 255.0f, 128 / 255.0f, false},
        {"gray", 128 / 255.0f, 128 / 255.0f, 128 / 255.0f, false},
        {"#ff8000", 1, 128 / 255.0f, 0, false}, {"#FF8000", 1, 128 / 255.0f, 0, false},
        {"#f80", 1, 136 / 255.0f, 0, false},    {"transparent", 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        Background b;
        // readBackground returns the error text, so an empty string means that the colour was
        // taken.
        EXPECT_EQ(readBackground(c.text, b), "") << c.text;
        EXPECT_FLOAT_EQ(b.rgba[0], c.r) << c.text;
        EXPECT_FLOAT_EQ(b.rgba[1], c.g) << c.text;
        EXPECT_FLOAT_EQ(b.rgba[2], c.b) << c.text;
        EXPECT_EQ(b.transparent, c.transparent) << c.text;
    }
    // The digits must number three or six, so 0, 2, 4, 5 and 7 are all tried. Case is ignored in
    // hex digits but not in names, and a leading blank is not skipped.
    for (const char* bad : {"", "#", "#12", "#1234", "#12345", "#1234567", "ff8000", "#gg0000", "Black", " black"}) {
        Background b;
        // A mark that a half-finished read would overwrite; 0.5 is exact in binary, so it can be
        // compared with ==.
        b.rgba[0] = 0.5f;
        EXPECT_NE(readBackground(bad, b), "") << bad;
        EXPECT_EQ(b.rgba[0], 0.5f) << "a refused colour leaves the value alone: " << bad;
    }
}

TEST(RenderFrameNames, NumberTheFramesAsPrintfWould)
{
    // The width is a minimum: %03d turns 7 into 007 but leaves 1234 whole. Without the 0 the
    // padding is blanks, as in "f   5.png".
    const struct {
        const char* pattern;
        int k;
        const char* name;
    } cases[] = {
        {"frame-%03d.png", 7, "frame-007.png"}, {"frame-%03d.png", 1234, "frame-1234.png"},
        {"%d.png", 12, "12.png"},               {"f%4d.png", 5, "f   5.png"},
        {"a%%b-%02d.png", 3, "a%b-03.png"},     {"dir/%d", 0, "dir/0"},
    };
    for (const auto& c : cases) {
        FramePattern p;
        ASSERT_EQ(p.read(c.pattern), "") << c.pattern;
        EXPECT_TRUE(p.numbered());
        EXPECT_EQ(p.name(c.k), c.name);
        char printed[64];
        // printf itself is the second opinion on the expected name. The pattern has passed read()
        // by now, so it has one %d for the one int given here.
        std::snprintf(printed, sizeof printed, c.pattern, c.k);
        EXPECT_EQ(p.name(c.k), printed) << "as printf prints it";
    }
    FramePattern none;
    // A pattern without a number is no error in itself; numbered() tells it apart, and "%%" does
    // not make a name numbered.
    EXPECT_EQ(none.read("plain.png"), "");
    EXPECT_FALSE(none.numbered());
    EXPECT_EQ(none.read("100%%.png"), "");
    EXPECT_FALSE(none.numbered());
    // Refused are a second conversion, a lone percent sign, other letters, a width of two digits,
    // the minus flag and a precision.
    for (const char* bad : {"%s.png", "%d-%d.png", "%", "a%", "%x", "%10d", "%-3d", "%.3d"})
        EXPECT_NE(FramePattern().read(bad), "") << bad;

    EXPECT_EQ(pictureFormatOf("turn.webp"), PictureFormat::Webp);
    EXPECT_EQ(pictureFormatOf("TURN.WEBP"), PictureFormat::Webp);
    // The format follows the last ending alone. "webp" without a dot is just a name, and "-" for
    // standard output means PNG.
    for (const char* png : {"a.png", "-", "webp", "a.webp.png", ".web"})
        EXPECT_EQ(pictureFormatOf(png), PictureFormat::Png) << png;
}

// Where each point lands in the picture, in the viewer's camera: -1..1 on each axis.
struct Projected {
    double x, y, depth;
};
// Works out the picture position step by step, apart from fitCamera, so that the fit is checked by
// other arithmetic than its own. The camera looks at the centre from f.distance along +Z.
Projected project(const CameraFrame& f, const CameraView& v, const float* p, double aspect)
{
    const double r = std::numbers::pi / 180.0;
    double q[3] = {p[0] - f.centre[0], p[1] - f.centre[1], p[2] - f.centre[2]};
    // yaw about Y, then pitch about X, as glRotatef applies them to the point
    const double x1 = std::cos(v.yaw * r) * q[0] + std::sin(v.yaw * r) * q[2];
    const double z1 = -std::sin(v.yaw * r) * q[0] + std::cos(v.yaw * r) * q[2];
    const double y2 = std::cos(v.pitch * r) * q[1] - std::sin(v.pitch * r) * z1;
    const double z2 = std::sin(v.pitch * r) * q[1] + std::cos(v.pitch * r) * z1;
    const double depth = f.distance - z2;
    // The field of view is vertical, so t is half the picture's height at depth 1. Half the width
    // is aspect times that, which is why x alone is also divided by aspect.
    const double t = std::tan(kFieldOfViewYDegrees / 2.0 * r);
    return {x1 / (depth * t * aspect), y2 / (depth * t), depth};
}

// The largest reach of any point over the views, on the wider axis, and whether all lie between the planes.
void expectFits(const std::vector<float>& points, const std::vector<CameraView>& views, double aspect)
{
    const std::span<const float> sets[] = {points};
    // One frame serves all the views, so its distance is set by the view that needs the most room.
    const CameraFrame f = fitCamera(sets, views, aspect);
    double reach = 0.0;
    for (const CameraView& v : views)
        for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
            const Projected p = project(f, v, &points[i], aspect);
            // The 1e-4 allows for rounding. A fatal check needs a function returning void, and it
            // leaves only this function: the caller goes on with its next case.
            ASSERT_LE(std::abs(p.x), kFitReach + 1e-4);
            ASSERT_LE(std::abs(p.y), kFitReach + 1e-4);
            ASSERT_GT(p.depth, f.nearPlane);
            ASSERT_LT(p.depth, f.farPlane);
            reach = std::max({reach, std::abs(p.x), std::abs(p.y)});
        }
    // Without this lower bound, a camera placed much too far away would pass all the checks above.
    EXPECT_GT(reach, kFitReach - 1e-3) << "some point touches the margin: the shape fills the picture";
}

std::vector<float> meshOf(ShapeParameters shape)
{
    const BuiltShape built(shape);
    // Not fatal, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(built.error(), "");
    return built.mesh().getVertices();
}

TEST(RenderCameraFit, EveryPointInsideTheMarginAndTheShapeFillsThePicture)
{
    ShapeParameters cinquefoil;
    cinquefoil.kind = ShapeKind::TorusKnot;
    cinquefoil.torusKnot.p = 3;
    cinquefoil.torusKnot.q = 5;
    ShapeParameters ring;
    ring.kind = ShapeKind::Curve;
    ring.curve.file = KNOT_FIXTURES_DIR "/curve-wavy-ring.txt";
    std::vector<float> far = meshOf(ring);
    // a shape a thousand units off the origin and a thousand times larger
    for (std::size_t i = 0; i < far.size(); ++i)
        far[i] = far[i] * 1000.0f + (i % 3 == 0 ? 5000.0f : 0.0f);
    const std::vector<CameraView> still = {{-25.0f, 30.0f}};
    std::vector<CameraView> turntable;
    // Twelve views 30 degrees apart, from 0 to 330; 360 would repeat the first.
    for (int k = 0; k < 12; ++k)
        turntable.push_back({-20.0f, 30.0f * k});
    for (const std::vector<float>& points : {meshOf(ShapeParameters{}), meshOf(cinquefoil), meshOf(ring), far})
        for (double aspect : {1.0, 16.0 / 9.0, 0.5}) {
            SCOPED_TRACE(aspect);
            expectFits(points, still, aspect);
            expectFits(points, {{0.0f, 0.0f}}, aspect);
            expectFits(points, turntable, aspect);
        }
}

TEST(RenderCameraFit, LooksAtTheMiddleOfTheShapesBox)
{
    // Two opposite corners: the middle of 10 and 14 is 12, of 20 and 28 is 24, and of 30 and 34 is
    // 32.
    const std::vector<float> box = {10, 20, 30, 14, 28, 34};
    const std::span<const float> sets[] = {box};
    const CameraView view[] = {{0.0f, 0.0f}};
    const CameraFrame f = fitCamera(sets, view, 1.0);
    EXPECT_FLOAT_EQ(f.centre[0], 12.0f);
    EXPECT_FLOAT_EQ(f.centre[1], 24.0f);
    EXPECT_FLOAT_EQ(f.centre[2], 32.0f);

    // One set with no points in it has no box to look at and nothing to fit.
    const std::span<const float> nothing[] = {std::span<const float>()};
    const CameraFrame viewer = fitCamera(nothing, view, 1.0);
    EXPECT_EQ(viewer.distance, 5.0f) << "without points, the viewer's camera";
    EXPECT_EQ(viewer.nearPlane, 1.0f);
    EXPECT_EQ(viewer.farPlane, 1000.0f);
}

}  // namespace
