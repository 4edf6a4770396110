/*
 * Writes the given size, then the frame's outer and client sizes between two rules; std::endl, not
 * a plain newline, does the flushing.
 */
#include "ResizeReport.h"

#include <ostream>

void printResizeReport(std::ostream& out, int width, int height, const WindowFrameSize& frame)
{
    out << "window resized: " << width << " x " << height << std::endl;
    out << "=========================" << std::endl;
    out << "full window size with border: " << frame.outerWidth << "x" << frame.outerHeight << std::endl;
    out << "client window size: " << frame.clientWidth << "x" << frame.clientHeight << std::endl;
    out << "=========================" << std::endl;
}
