/*
 * Draws the text over a finished scene in window pixels, with the origin at the bottom left.
 * drawOverlay picks the lines for the shape on show and brackets its drawing with
 * beginOverlayPixels and endOverlayPixels; drawText and drawBacking rely on that projection, and
 * the help box uses the same helpers.
 */
#include "Overlay.h"

#include "HelpOverlay.h"
#include "OverlayText.h"
#include "Scene.h"
#include "ShownShape.h"
#include "TubeSoundness.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
// dark enough that white text reads over the lightest tube
constexpr float backing[4] = {0.0f, 0.0f, 0.0f, 0.7f};

// Baselines count down from the top edge: in a window 600 high the first two lie at 587 and 574.
template <std::size_t N>
void drawLines(const std::array<std::string, N>& lines)
{
    for (std::size_t k = 1; k <= lines.size(); ++k) {
        const int y = viewerState.windowHeight - kLinePitch * static_cast<int>(k);
        drawText(lines[k - 1].c_str(), 1, y, viewerState.textColour, viewerState.overlayFont);
    }
}

int textWidth(const std::string& text) { return static_cast<int>(text.size()) * kGlyphWidth; }

// The lines below the first `above` value lines, on their backing.
void drawBackedLines(const std::vector<std::string>& lines, std::size_t above)
{
    int widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, textWidth(line));
    const int top = viewerState.windowHeight - kLinePitch * static_cast<int>(above);
    // The extra 3 pixels hold the descenders of the last line: with `top` at 535 and two lines,
    // the last baseline is 509 and the box ends at 506.
    const int bottom = top - kLinePitch * static_cast<int>(lines.size()) - 3;
    drawBacking(0, bottom, widest + 3, top);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const int y = top - kLinePitch * static_cast<int>(k + 1);
        drawText(lines[k].c_str(), 1, y, colours::text, viewerState.overlayFont);
    }
}

// An empty string stands for a sound tube.
std::string unsoundReason()
{
    const TubeSoundness& soundness = shownSoundness();
    return soundness.sound() ? std::string() : soundness.reason;
}

void drawHelpHint()
{
    drawBacking(0, 0, textWidth(overlaytext::kHelpHint) + 3, kLinePitch);
    drawText(overlaytext::kHelpHint, 1, 1, colours::text, viewerState.overlayFont);
}

}  // namespace

// The help comes last, after the pixel projection is closed, because drawHelpOverlay opens its own
// and must cover the other text.
void drawOverlay()
{
    beginOverlayPixels();

    // the viewer's own trefoil has its values alone; so has knot-render's scene
    const bool plain = !shapeShown() || overlaytext::isPlainTrefoil(shownShape());
    if (tubeInPlaceOfKnot) {
        // key N changes nothing of a swept tube, so there is no hint
        drawLines(overlaytext::valueLines(*tubeInPlaceOfKnot));
    } else {
        drawLines(overlaytext::valueLines(knot));
        if (plain && viewerState.showHint)
            drawText(overlaytext::kLeavesHint, 1, 1, viewerState.textColour, viewerState.overlayFont);
    }
    if (!plain) {
        // The 5 or 8 must equal the number of value lines drawn above, or this box would overlap
        // them or leave a gap.
        drawBackedLines(overlaytext::inUseLines(shownShape(), shownCurvePointCount(), viewerState.drawMode,
                                                viewerState.showPath, unsoundReason()),
                        tubeInPlaceOfKnot ? 5 : 8);
        drawHelpHint();
    }

    endOverlayPixels();
    if (viewerState.showHelp)
        drawHelpOverlay();
}

// Expects the modelview matrix to be current, as the first push acts on whichever is. The
// projection stays current until endOverlayPixels, which pops the two in reverse order, so the
// calls must be paired.
void beginOverlayPixels()
{
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, viewerState.windowWidth, 0, viewerState.windowHeight, -1, 1);
}

void endOverlayPixels()
{
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void drawBacking(int left, int bottom, int right, int top)
{
    // These groups cover the colour, the enable flags and the polygon mode changed below. With the
    // mode left at line or point, the box would not be filled.
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_POLYGON_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColor4fv(backing);
    glRecti(left, bottom, right, top);
    glPopAttrib();
}

void drawText(const char* text, int x, int y, const float colour[4], void* font)
{
    glPushAttrib(GL_CURRENT_BIT | GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    // This flag is in neither pushed group, so glPopAttrib does not restore it and texturing is
    // switched on by hand at the end.
    glDisable(GL_TEXTURE_2D);
    // the raster position takes the current colour when it is set
    glColor4fv(colour);
    glRasterPos2i(x, y);
    // The cast keeps bytes above 127 from reaching GLUT as negative codes where char is signed.
    for (const char* c = text; *c != '\0'; ++c)
        glutBitmapCharacter(font, static_cast<unsigned char>(*c));
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glPopAttrib();
}
