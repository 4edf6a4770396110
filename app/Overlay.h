// The text drawn over every frame: the knot's values top left, a key hint bottom left.
#pragma once

#include "ShapeParameters.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

class CurveTube;
class TrefoilKnot;
struct TubeSoundness;

// The eight value lines, radii fixed with 3 decimals, read from the knot itself.
std::array<std::string, 8> overlayLines(const TrefoilKnot& knot);
// A swept tube's lines: those of the knot's that it has.
std::array<std::string, 5> overlayLines(const CurveTube& tube);

// What the shown shape is beyond its value lines: the shape (T(p, q), or the curve file's name
// and its points), smooth or flat, the tube mode, the draw mode, and a line when the tube is not
// a sound solid. The viewer shows them for every shape but its plain trefoil.
std::vector<std::string> inUseLines(const ShapeParameters& shape, std::size_t curvePoints, int drawMode,
                                    bool showPath, const TubeSoundness& soundness);

// Draws the overlay in window pixels; leaves both matrices and the matrix mode as found.
void drawOverlay();
// One string at window position (x, y), unlit and untextured; leaves the
// current colour and lighting as found and texturing enabled.
void drawText(const char* text, int x, int y, const float colour[4], void* font);

// Window pixels from here to endOverlayPixels: both matrices pushed, an orthographic projection.
void beginOverlayPixels();
void endOverlayPixels();
// A dark translucent box behind text, filled whatever the draw mode, over everything drawn.
void drawBacking(int left, int bottom, int right, int top);
