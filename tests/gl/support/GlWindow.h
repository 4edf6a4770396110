// A real GL context for tests: one shown freeglut window (under Xvfb nobody
// sees it, and only a shown window's pixels are defined), with the viewer's
// display mode, current once openGlWindow returns.
#pragma once

#include "Pixels.h"

#include <GL/gl.h>

#include <array>
#include <vector>

// Opens the window once per process (later calls only make it current) and
// waits until X has mapped it.
void openGlWindow(int width = 800, int height = 800);

// Lets freeglut handle pending window events for about `milliseconds`.
void pumpGlEvents(int milliseconds = 50);

// RGBA bytes of the back buffer (the one drawn into), bottom row first.
std::vector<unsigned char> readBackBuffer(int width, int height);
