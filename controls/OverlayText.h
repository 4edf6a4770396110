// The text over the scene, as words: the shape's values top left, read from the mesh itself,
// what is in use below them, and the hints. The viewer and knot-render draw these lines with
// GL; the web page asks the wasm build for them.
#pragma once

#include "ShapeParameters.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

class CurveTube;
class Torus;
class TrefoilKnot;

namespace overlaytext {

// Bottom left over the plain trefoil, and over any other shape.
inline constexpr const char* kLeavesHint = "Press N to change the number of leaves";
inline constexpr const char* kHelpHint = "Press H for the keys";

// The eight value lines, radii fixed with 3 decimals, read from the knot itself.
std::array<std::string, 8> valueLines(const TrefoilKnot& knot);
// A swept tube's lines: those of the knot's that it has.
std::array<std::string, 5> valueLines(const CurveTube& tube);
// The torus's: its radii and counts (the page shows them while the torus is the shape edited).
std::array<std::string, 6> valueLines(const Torus& torus);

// What the shown shape is beyond its value lines: the shape (T(p, q), or the curve file's name
// and its points), smooth or flat, the tube mode, the draw mode (0 fill, 1 outlines, 2 points),
// and, when `unsound` says why, a line that the tube is not a sound solid. Shown for every
// shape but the plain trefoil.
std::vector<std::string> inUseLines(const ShapeParameters& shape, std::size_t curvePoints, int drawMode,
                                    bool showPath, const std::string& unsound);

// The trefoil with every value at its default but N: the viewer's own scene, whose overlay has
// only its values and the N hint.
bool isPlainTrefoil(const ShapeParameters& shape);

}  // namespace overlaytext
