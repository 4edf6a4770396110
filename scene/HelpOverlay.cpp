/*
 * Sizes a box to the longest help line and the number of lines, centres it in the window and
 * writes the lines on it from the top down.
 */
#include "HelpOverlay.h"

#include "KeyTable.h"
#include "Overlay.h"
#include "Scene.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
constexpr int margin = 10;
}

void drawHelpOverlay()
{
    const std::vector<std::string> lines = helpLines(KeyAudience::Viewer);
    std::size_t longest = 0;
    for (const std::string& line : lines)
        longest = std::max(longest, line.size());
    const int width = static_cast<int>(longest) * kGlyphWidth + 2 * margin;
    const int height = static_cast<int>(lines.size()) * kLinePitch + 2 * margin;
    // A box larger than the window starts at 0 and runs off the right or top edge.
    const int left = std::max(0, (viewerState.windowWidth - width) / 2);
    const int bottom = std::max(0, (viewerState.windowHeight - height) / 2);
    beginOverlayPixels();
    drawBacking(left, bottom, left + width, bottom + height);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        // The last baseline lies 13 pixels above the box's bottom, the margin plus 3 for
        // descenders.
        const int y = bottom + height - margin - kLinePitch * static_cast<int>(k + 1) + 3;
        drawText(lines[k].c_str(), left + margin, y, colours::text, viewerState.overlayFont);
    }
    endOverlayPixels();
}
