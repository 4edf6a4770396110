// The text drawn over every frame: the knot's values top left, a key hint bottom left.
#pragma once

#include <array>
#include <string>

class CurveTube;
class TrefoilKnot;

// The eight value lines, radii fixed with 3 decimals, read from the knot itself.
std::array<std::string, 8> overlayLines(const TrefoilKnot& knot);
// A swept tube's lines: those of the knot's that it has.
std::array<std::string, 5> overlayLines(const CurveTube& tube);

// Draws the overlay in window pixels; leaves both matrices and the matrix mode as found.
void drawOverlay();
// One string at window position (x, y), unlit and untextured; leaves the
// current colour and lighting as found and texturing enabled.
void drawText(const char* text, int x, int y, const float colour[4], void* font);
