/*
 * Checks the report text for a resize character by character, and the frame sizes given when no
 * window exists. The frame sizes reach the printer as a plain record, so its text can be tested
 * without opening a window.
 */
#include "ResizeReport.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(ResizeReport, FiveLinesWithOuterAndClientSizes)
{
    struct Case {
        int width, height;
        // Outer width and height come first, then the client's: {644, 27, 640, 0} prints 644x27
        // and 640x0.
        WindowFrameSize frame;
        const char* text;
    };
    const Case cases[] = {
        {800, 800, {800, 800, 800, 800},
         "window resized: 800 x 800\n=========================\nfull window size with border: 800x800\n"
         "client window size: 800x800\n=========================\n"},
        // a frame drawn by a window manager makes the outer size larger
        {640, 0, {644, 27, 640, 0},
         "window resized: 640 x 0\n=========================\nfull window size with border: 644x27\n"
         "client window size: 640x0\n=========================\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        printResizeReport(out, c.width, c.height, c.frame);
        EXPECT_EQ(out.str(), c.text);
    }
}

TEST(ResizeReport, WithoutAWindowTheSizesFallBackToTheReshape)
{
    const WindowFrameSize size = queryWindowFrameSize(320, 240);
    EXPECT_EQ(size.outerWidth, 320);
    EXPECT_EQ(size.outerHeight, 240);
    EXPECT_EQ(size.clientWidth, 320);
    EXPECT_EQ(size.clientHeight, 240);
}
