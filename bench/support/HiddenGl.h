// A GL context for benchmarks: one freeglut window with the viewer's display
// mode that is never mapped, drawing into an offscreen framebuffer object of
// the same size (an unmapped window's own pixels are undefined).
#pragma once

#include <string>

// Creates the window and the framebuffer once and leaves both current and bound.
void openHiddenGl(int width = 800, int height = 800);

// GL_RENDERER and GL_VERSION of the current context, for the benchmark context lines.
std::string glRendererName();
std::string glVersionName();
