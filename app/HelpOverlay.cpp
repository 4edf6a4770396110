/*
 * The key help is a list of text lines, measured and then drawn as a box in the middle of the
 * window. The box takes its size from the longest line and the number of lines, so a new entry
 * needs no change to the layout. The drawing uses the overlay's pixel projection and has to stay
 * between its begin and end calls.
 */
#include "HelpOverlay.h"

#include "Overlay.h"
#include "Scene.h"
#include "ShapeKeys.h"
#include "ViewerState.h"

#include <algorithm>

namespace {

constexpr int linePitch = 13;
constexpr int glyphWidth = 8;  // GLUT's 8 x 13 font
constexpr int margin = 10;

// Formats without floating point: 5 gives "105", whose last two digits make "0.05", and 125 gives
// "1.25". The value must not be negative.
std::string hundredths(int value)
{
    const std::string digits = std::to_string(100 + value);  // two digits after the point
    return std::to_string(value / 100) + "." + digits.substr(digits.size() - 2);
}

}  // namespace

std::vector<std::string> helpLines()
{
    using namespace shapekeys;
    // Limits come from the shapekeys constants and follow them; the 0.01 tube step is plain text.
    return {
        "Keys",
        "  N          the next N (knot) or T(p, q) (torus knot)",
        "  K          next shape: knot, torus knot, curve (--curve-file)",
        "  , .        fewer or more sectors (" + std::to_string(kMinSectorCount) + " to " +
            std::to_string(kMaxSectorCount) + ", by " + std::to_string(kSectorStep) + ")",
        "  [ ]        fewer or more sides (" + std::to_string(kMinSideCount) + " to " + std::to_string(kMaxSideCount) +
            ")",
        "  - +        thinner or thicker tube (" + hundredths(kTubeRadiusHundredthsMin) + " to " +
            hundredths(kTubeRadiusHundredthsMax) + ", by 0.01)",
        "  S          smooth or flat shading",
        "  M          tube mode: project or transform",
        "  D          fill, outlines, points",
        "  P          the path line instead of the tube",
        "  T          the torus on or off",
        "  space      the texture on or off",
        "  R          reset the camera",
        "  I          save the picture as knot-NNNN.png",
        "  E          save the mesh as knot-NNNN.3mf and .glb",
        "  C          print the knot-export and knot-render commands",
        "  H ? F1     this help on or off",
        "  Escape     quit",
        "Mouse",
        "  left drag  orbit",
        "  right drag zoom",
        "  wheel      zoom",
    };
}

void drawHelpOverlay()
{
    const std::vector<std::string> lines = helpLines();
    std::size_t longest = 0;
    for (const std::string& line : lines)
        longest = std::max(longest, line.size());
    const int width = static_cast<int>(longest) * glyphWidth + 2 * margin;
    const int height = static_cast<int>(lines.size()) * linePitch + 2 * margin;
    // In a window smaller than the box the corner stays at 0, so the text starts inside the window
    // and runs out at the right or the top.
    const int left = std::max(0, (viewerState.windowWidth - width) / 2);
    const int bottom = std::max(0, (viewerState.windowHeight - height) / 2);
    beginOverlayPixels();
    drawBacking(left, bottom, left + width, bottom + height);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        // y counts upwards, so the first line gets the largest value. The 22 lines make a box 306
        // high; in a window 800 high its bottom is 247, and the baselines run from 533 down to
        // 260.
        const int y = bottom + height - margin - linePitch * static_cast<int>(k + 1) + 3;
        drawText(lines[k].c_str(), left + margin, y, colours::text, viewerState.overlayFont);
    }
    endOverlayPixels();
}
