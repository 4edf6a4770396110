// The window's picture saved as a PNG file, exactly as the frame shows it.
#pragma once

#include <string>

// Reads the frame just drawn (the back buffer, before the swap) as opaque RGBA, top row first.
std::string readFramePixels(int width, int height);

// Saves the frame just drawn as the next free knot-NNNN.png in the working folder, never over a
// file, and prints "saved knot-NNNN.png" on standard output; one line on standard error when
// it cannot.
void saveScreenshot();
