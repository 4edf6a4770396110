// The built viewer in a real X server: what it prints, what it shows, and how
// keys, drags and the window's close button steer it.
#include "Files.h"
#include "Pixels.h"
#include "ViewerProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

const std::vector<std::string> knotReport = {
    "===== TrefoilKnot =====", "  Major Radius: 1",       "  Minor Radius: 0.5",    "   Tube Radius: 0.2",
    "  Leaves Count: 3",       "  Sector Count: 90",      "    Side Count: 18",     "Smooth Shading: false",
    "       Up Axis: Z",       "     Tube Mode: Project", "Triangle Count: 3240",   "   Index Count: 9720",
    "  Vertex Count: 6480",    "  Normal Count: 6480",    "TexCoord Count: 6480",
};
const std::vector<std::string> imageReport = {
    "===== Png =====",         "Width: 4096 pixels", "Height: 512 pixels", "Bit Count: 32 bits",
    "Data Size: 8388608 bytes", "",
};
std::vector<std::string> resizeReport(int width, int height)
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    return {"window resized: " + std::to_string(width) + " x " + std::to_string(height),
            "=========================", "full window size with border: " + size, "client window size: " + size,
            "========================="};
}

std::vector<std::string> slice(const std::vector<std::string>& lines, std::size_t from, std::size_t count)
{
    if (from >= lines.size())
        return {};
    const auto end = lines.begin() + static_cast<long>(std::min(lines.size(), from + count));
    return {lines.begin() + static_cast<long>(from), end};
}

// White text pixels of overlay line k (1..8), counted from the top edge.
std::vector<bool> overlayLineMask(const Screenshot& shot, int k)
{
    std::vector<bool> mask;
    for (int row = 13 * k - 10; row <= 13 * k + 2; ++row)
        for (int x = 0; x < 160; ++x) {
            const Rgba p = pixelAt(shot.rgba, shot.width, x, row);
            mask.push_back(p.r > 200 && p.g > 200 && p.b > 200);
        }
    return mask;
}

class ViewerE2E : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the end-to-end tier needs an X server"; }

    // Starts the viewer where the build put its texture, and waits for its first frame.
    void start(const std::string& workDir = buildDir(), std::size_t expectedLines = 26,
               const std::string& program = buildDir() + "/knot-viewer")
    {
        viewer = std::make_unique<ViewerProcess>(program, workDir, title);
        ASSERT_TRUE(viewer->waitForLines(expectedLines)) << "the viewer printed " << viewer->lines().size() << " lines";
        first = viewer->captureWhen([](const Screenshot& shot) { return countLit(shot.rgba) > 60000; });
        ASSERT_GT(countLit(first.rgba), 60000) << "no frame with the tube and the torus";
    }

    // Every line the viewer printed, once it has ended.
    std::vector<std::string> outputAfterClosing()
    {
        viewer->closeWindow();
        EXPECT_EQ(viewer->waitForExit(), 0);
        return viewer->lines();
    }

    // Sends the keys and waits for a frame that shows them all: the last key
    // given is T, whose torus (gone or back) every frame shows.
    Screenshot keysThenTorusToggle(const std::string& keys, bool torusShown)
    {
        const int before = countLit(viewer->capture().rgba);
        viewer->xdotool(keys + " key t");
        return viewer->captureWhen([&](const Screenshot& shot) {
            return torusShown ? countLit(shot.rgba) > before + 20000 : countLit(shot.rgba) < before - 20000;
        });
    }

    const std::string title = "knot-viewer-e2e-" + std::to_string(::getpid());
    std::unique_ptr<ViewerProcess> viewer;
    Screenshot first;  // the first full frame
};

TEST_F(ViewerE2E, PrintsKnotReportThenImageReportThenOneResizeReport)
{
    start();
    const auto lines = outputAfterClosing();
    EXPECT_EQ(slice(lines, 0, 15), knotReport);
    EXPECT_EQ(slice(lines, 15, 6), imageReport);
    EXPECT_EQ(slice(lines, 21, 5), resizeReport(800, 800));
    EXPECT_EQ(lines.size(), 26u) << "nothing else in a run without input";
}

TEST_F(ViewerE2E, EveryResizePrintsOneMoreReportAndTheTitleIsArgvZero)
{
    start();
    // found by its exact title: the window is named after the argv[0] it was started with
    viewer->xdotool("");
    viewer->resize(640, 480);
    ASSERT_TRUE(viewer->waitForLines(31));
    // a second resize marks the end of the first one's output: the report follows directly
    viewer->resize(700, 500);
    ASSERT_TRUE(viewer->waitForLines(36));
    const auto lines = outputAfterClosing();
    EXPECT_EQ(slice(lines, 26, 5), resizeReport(640, 480));
    EXPECT_EQ(slice(lines, 31, 5), resizeReport(700, 500));
    EXPECT_EQ(lines.size(), 36u);
}

TEST_F(ViewerE2E, DefaultSceneShowsTubeEdgesMarkersTorusAndOverlay)
{
    start();
    const Screenshot shot = viewer->capture();
    ASSERT_EQ(shot.width, 800);
    ASSERT_EQ(shot.height, 800);
    EXPECT_GT(countPixels(shot.rgba, shade::redLow, shade::redHigh), 40) << "red ring markers";
    EXPECT_GT(countLit(shot.rgba), 60000) << "tube and torus";
    EXPECT_GT(countPixelsInRows(shot.rgba, shot.width, 0, 110, shade::whiteLow, shade::whiteHigh), 200)
        << "overlay lines at the top";
    EXPECT_GT(countPixelsInRows(shot.rgba, shot.width, 785, 800, shade::whiteLow, shade::whiteHigh), 100)
        << "key hint at the bottom";
}

TEST_F(ViewerE2E, RunsUntexturedWithoutTheImage)
{
    // the texture is also looked for beside the program, so the program is a copy without one
    const TempDir empty("knot-e2e-empty");
    const std::filesystem::path program = empty.path() / "knot-viewer";
    std::filesystem::copy_file(buildDir() + "/knot-viewer", program);
    start(empty.path().string(), 20, program.string());
    EXPECT_EQ(slice(viewer->lines(), 0, 15), knotReport);
    EXPECT_EQ(slice(viewer->lines(), 15, 5), resizeReport(800, 800));
    const Screenshot before = viewer->capture();
    // space, then T twice: a frame with the torus back shows the space key's effect too
    keysThenTorusToggle("key space", false);
    const Screenshot after = keysThenTorusToggle("", true);
    EXPECT_LT(countColourful(after.rgba), 1000) << "no texture to show";
    EXPECT_LT(differingPixels(before, after), 200);
}

TEST_F(ViewerE2E, SpaceShowsTheGridOnTheTube)
{
    start();
    const int before = countColourful(viewer->capture().rgba);
    viewer->xdotool("key space");
    const Screenshot shot = viewer->captureWhen([&](const Screenshot& s) { return countColourful(s.rgba) > before + 5000; });
    EXPECT_GT(countColourful(shot.rgba), before + 5000);
}

TEST_F(ViewerE2E, KeysSwitchTorusPathAndDrawMode)
{
    start();
    const Screenshot start = first;

    const Screenshot noTorus = keysThenTorusToggle("", false);
    EXPECT_LT(countLit(noTorus.rgba), countLit(start.rgba) - 20000) << "T removes the torus";

    viewer->xdotool("key p");
    const Screenshot path = viewer->captureWhen(
        [](const Screenshot& s) { return countPixels(s.rgba, shade::orangeLow, shade::orangeHigh) > 1500; });
    EXPECT_GT(countPixels(path.rgba, shade::orangeLow, shade::orangeHigh), 1500) << "P shows the orange path";
    EXPECT_EQ(countPixels(path.rgba, shade::redLow, shade::redHigh), 0) << "no markers with the path";

    // one key at a time, each waited for: the state after P alone may look like outlines
    viewer->xdotool("key P");
    viewer->captureWhen([](const Screenshot& s) { return countPixels(s.rgba, shade::orangeLow, shade::orangeHigh) == 0; });
    keysThenTorusToggle("", true);
    viewer->xdotool("key d");
    // outlines leave most of the area the filled tube and torus covered dark
    const Screenshot lines = viewer->captureWhen([&](const Screenshot& s) { return countLit(s.rgba) < countLit(start.rgba) / 2; });
    EXPECT_LT(countLit(lines.rgba), countLit(start.rgba) / 2) << "D shows polygon outlines";
    EXPECT_GT(countLit(lines.rgba), 5000);

    viewer->xdotool("key D key d");
    const Screenshot filled = viewer->captureWhen([&](const Screenshot& s) { return differingPixels(start, s) < 500; });
    EXPECT_LT(differingPixels(start, filled), 500) << "D three times returns to filled polygons";

    // keys are handled in order: once T's change shows, the others before it have been too
    EXPECT_LT(differingPixels(noTorus, keysThenTorusToggle("key x key 1 key Q", false)), 500) << "other keys do nothing";
}

TEST_F(ViewerE2E, NChangesOnlyTheLeafCountLineOfTheOverlay)
{
    start();
    // leave only white text in the overlay's corner
    const Screenshot before = keysThenTorusToggle("key p", false);
    ASSERT_GT(countPixels(before.rgba, shade::orangeLow, shade::orangeHigh), 1500);
    viewer->xdotool("key n");
    const Screenshot after =
        viewer->captureWhen([&](const Screenshot& s) { return differingPixels(before, s, 24, 120, 780) > 300; });
    for (int k = 1; k <= 8; ++k) {
        if (k == 4)
            EXPECT_NE(overlayLineMask(before, k), overlayLineMask(after, k)) << "N Count line";
        else
            EXPECT_EQ(overlayLineMask(before, k), overlayLineMask(after, k)) << "overlay line " << k;
    }
    EXPECT_GT(differingPixels(before, after, 24, 120, 780), 300) << "the path changed shape";
}

TEST_F(ViewerE2E, LeftDragOrbitsAndRightDragZooms)
{
    start();
    const Screenshot start = first;
    const std::string id = viewer->window();

    viewer->xdotool("mousedown 1 mousemove --window " + id + " 460 430 mouseup 1");
    const Screenshot orbited = viewer->captureWhen([&](const Screenshot& s) { return differingPixels(start, s) > 5000; });
    EXPECT_GT(differingPixels(start, orbited), 5000) << "a left drag turns the scene";

    // dragging up moves the camera away (0.2 units a pixel): 25 pixels double the distance
    viewer->xdotool("mousedown 3 mousemove --window " + id + " 400 375 mouseup 3");
    const Screenshot away = viewer->captureWhen([&](const Screenshot& s) { return countLit(s.rgba) < countLit(orbited.rgba) * 2 / 3; });
    EXPECT_LT(countLit(away.rgba), countLit(orbited.rgba) * 2 / 3) << "zoomed out";

    viewer->xdotool("mousedown 3 mousemove --window " + id + " 400 425 mouseup 3");
    const Screenshot back = viewer->captureWhen([&](const Screenshot& s) { return differingPixels(orbited, s) < 800; });
    EXPECT_LT(differingPixels(orbited, back), 800) << "zooming back restores the view";
}

TEST_F(ViewerE2E, EscapeEndsAtOnceWithStatusZeroAndNoMoreOutput)
{
    start();
    viewer->xdotool("key Escape");
    EXPECT_EQ(viewer->waitForExit(), 0);
    EXPECT_EQ(viewer->lines().size(), 26u) << "the start-up output and nothing after it";
}

TEST_F(ViewerE2E, ClosingTheWindowEndsWithStatusZero)
{
    start();
    viewer->closeWindow();
    EXPECT_EQ(viewer->waitForExit(), 0);
}

}  // namespace
