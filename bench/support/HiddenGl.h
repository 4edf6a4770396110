// A GL context for benchmarks: the hidden context knot-render draws with, and
// an offscreen framebuffer object of the given size with the viewer's depth
// and stencil buffers.
#pragma once

#include <string>

// Creates the context and the framebuffer once and leaves both current and
// bound; ends the program with a message on stderr when there is no GL to use.
void openHiddenGl(int width = 800, int height = 800);

// GL_RENDERER and GL_VERSION of the current context, for the benchmark context lines.
std::string glRendererName();
std::string glVersionName();
