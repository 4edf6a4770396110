// The resize report's outer size against what X itself says of the window:
// under openbox (a frame on all four sides, a thicker top and bottom) and on
// a bare server (no frame at all).
#include "ViewerProcess.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The value after "label" on its line of `text`, as written there.
std::string after(const std::string& text, const std::string& label)
{
    const std::size_t at = text.find(label);
    if (at == std::string::npos)
        return {};
    const std::size_t from = at + label.size();
    return text.substr(from, text.find('\n', from) - from);
}

struct Extents {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// xprop's "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 22, 5", or none without the property.
bool frameExtents(const std::string& window, Extents& extents)
{
    const std::string out = runXCommand("xprop -id " + window + " _NET_FRAME_EXTENTS");
    std::istringstream values(after(out, "_NET_FRAME_EXTENTS(CARDINAL) = "));
    char comma = 0;
    return static_cast<bool>(values >> extents.left >> comma >> extents.right >> comma >> extents.top >> comma >>
                             extents.bottom);
}

// The outer size X gives for the window's top-level frame: the root's child above it.
std::string outerSizeByXwininfo(const std::string& window)
{
    std::string top = window;
    for (int depth = 0; depth < 16; ++depth) {
        const std::string tree = runXCommand("xwininfo -tree -id " + top);
        const std::string root = after(tree, "Root window id: ");
        const std::string parent = after(tree, "Parent window id: ");
        if (parent.empty() || parent.substr(0, parent.find(' ')) == root.substr(0, root.find(' ')))
            break;
        top = parent.substr(0, parent.find(' '));
    }
    const std::string info = runXCommand("xwininfo -frame -id " + top);
    return after(info, "  Width: ") + "x" + after(info, "  Height: ");
}

class WindowFrameE2E : public ::testing::TestWithParam<bool> {};

TEST_P(WindowFrameE2E, OuterSizeIsTheClientPlusAllFourFrameExtents)
{
    const bool managed = GetParam();
    XServer server(managed);
    ASSERT_TRUE(server.ready()) << "Xvfb" << (managed ? " with openbox" : "") << " did not start";
    const std::string title = "knot-frame-e2e-" + std::to_string(::getpid());
    ViewerProcess viewer(buildDir() + "/knot-viewer", buildDir(), title);
    ASSERT_TRUE(viewer.waitForLines(26));
    const std::string window = viewer.window();

    Extents extents;
    if (managed)
        ASSERT_TRUE(waitUntil([&] { return frameExtents(window, extents); })) << "openbox set no frame extents";
    else
        EXPECT_FALSE(frameExtents(window, extents)) << "a bare server has no window manager to set them";
    if (managed) {
        EXPECT_GT(extents.top, 0);
        EXPECT_GT(extents.bottom, 0);
    }
    const auto expected = [&](int width, int height) {
        return std::to_string(width + extents.left + extents.right) + "x" +
               std::to_string(height + extents.top + extents.bottom);
    };

    // the first report, printed as the window was first shown
    EXPECT_EQ(viewer.lines().at(23), "full window size with border: " + expected(800, 800));
    EXPECT_EQ(viewer.lines().at(24), "client window size: 800x800");
    EXPECT_EQ(outerSizeByXwininfo(window), expected(800, 800));

    viewer.resize(640, 480);
    ASSERT_TRUE(waitUntil([&] {
        viewer.waitForLines(viewer.lines().size() + 1, 50);
        return viewer.countLines("client window size: 640x480") > 0;
    })) << "no report of the resize";
    const std::vector<std::string>& lines = viewer.lines();
    std::size_t client = 0;
    while (lines.at(client) != "client window size: 640x480")
        ++client;
    EXPECT_EQ(lines.at(client - 1), "full window size with border: " + expected(640, 480));
    EXPECT_EQ(outerSizeByXwininfo(window), expected(640, 480));
}

INSTANTIATE_TEST_SUITE_P(Servers, WindowFrameE2E, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "UnderOpenbox" : "BareXvfb"; });

}  // namespace
