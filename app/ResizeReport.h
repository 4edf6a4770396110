// The five-line console report printed after every reshape.
#pragma once

#include "WindowFrame.h"

#include <iosfwd>

// Every line is flushed as it is written, so a reader of a pipe sees it at once.
void printResizeReport(std::ostream& out, int width, int height, const WindowFrameSize& frame);
