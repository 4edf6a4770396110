// A real GL context for tests: the hidden context the tools draw with, and a
// framebuffer object with the viewer's depth and stencil buffers to draw into
// (nothing ever shows on the screen, and the framebuffer's pixels are defined).
#pragma once

#include "Pixels.h"

#include <GL/gl.h>

#include <array>
#include <vector>

// Opens the context once per process, and makes a framebuffer of the given
// size current for drawing and reading (a new one when the size changes).
// Ends the test program with a message on stderr when there is no GL to use.
void openGlWindow(int width = 800, int height = 800);

// RGBA bytes of the framebuffer drawn into, bottom row first.
std::vector<unsigned char> readBackBuffer(int width, int height);
