/*
 * Lines of text about the shown shape are drawn over the scene in window pixels, counted from the
 * bottom left corner. overlayLines and inUseLines only make strings from the values given to them,
 * while drawOverlay chooses which apply and where they go. Drawing happens between
 * beginOverlayPixels and endOverlayPixels, which replace both matrices and put them back. The help
 * box uses the same helpers in a pass of its own.
 */
#include "Overlay.h"

#include "HelpOverlay.h"
#include "Scene.h"
#include "ShownShape.h"
#include "TubeSoundness.h"
#include "ViewerState.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <sstream>

namespace {
constexpr int linePitch = 13;
constexpr const char* hint = "Press N to change the number of leaves";
constexpr const char* helpHint = "Press H for the keys";
constexpr int glyphWidth = 8;  // GLUT's 8 x 13 font
// dark enough that white text reads over the lightest tube
constexpr float backing[4] = {0.0f, 0.0f, 0.0f, 0.7f};

// "Label: value", radii fixed with 3 decimals.
template <typename T>
std::string line(T value, const char* label)
{
    // Fixed notation and precision affect floating-point values only: a radius of 0.25 becomes
    // "0.250", while a count of 12 stays "12".
    std::ostringstream stream;
    stream.setf(std::ios::fixed, std::ios::floatfield);
    stream.precision(3);
    stream << label << value;
    return stream.str();
}

template <std::size_t N>
void drawLines(const std::array<std::string, N>& lines)
{
    for (std::size_t k = 1; k <= lines.size(); ++k) {
        // y is the text's baseline: in a window 800 high the first line sits at 787 and the second
        // at 774.
        const int y = viewerState.windowHeight - linePitch * static_cast<int>(k);
        drawText(lines[k - 1].c_str(), 1, y, colours::text, viewerState.overlayFont);
    }
}

// Counts bytes, which matches drawText, where each byte draws one glyph. It holds only for a font
// of fixed width.
int textWidth(const std::string& text) { return static_cast<int>(text.size()) * glyphWidth; }

// The lines below the first `above` value lines, on their backing.
void drawBackedLines(const std::vector<std::string>& lines, std::size_t above)
{
    int widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, textWidth(line));
    // With 8 lines above in a window 800 high, top is 696. Three lines then have baselines 683,
    // 670 and 657, and the backing ends at 654, leaving 3 pixels below the last baseline.
    const int top = viewerState.windowHeight - linePitch * static_cast<int>(above);
    const int bottom = top - linePitch * static_cast<int>(lines.size()) - 3;
    drawBacking(0, bottom, widest + 3, top);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const int y = top - linePitch * static_cast<int>(k + 1);
        drawText(lines[k].c_str(), 1, y, colours::text, viewerState.overlayFont);
    }
}

void drawHelpHint()
{
    drawBacking(0, 0, textWidth(helpHint) + 3, linePitch);
    drawText(helpHint, 1, 1, colours::text, viewerState.overlayFont);
}

const char* shadingWord(bool smooth) { return smooth ? "smooth" : "flat"; }

// the file's own name: its folders say nothing about the shape
std::string fileName(const std::string& path)
{
    // "shapes/ring.txt" gives "ring.txt"; a path without a slash is returned whole.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The array size, 8 here and 5 for a CurveTube, appears again in drawOverlay as the number of
// lines above the backed block. A change to one needs the other, or the blocks overlap or leave a
// gap.
std::array<std::string, 8> overlayLines(const TrefoilKnot& knot)
{
    std::array<std::string, 8> lines;
    lines[0] = line(knot.getMajorRadius(), "Major Radius: ");
    lines[1] = line(knot.getMinorRadius(), "Minor Radius: ");
    lines[2] = line(knot.getTubeRadius(), "Tube Radius: ");
    lines[3] = line(knot.getLeafCount(), "N Count: ");
    lines[4] = line(knot.getSectorCount(), "Sector Count: ");
    lines[5] = line(knot.getSideCount(), "Side Count: ");
    lines[6] = line(knot.getVertexCount(), "Vertex Count: ");
    lines[7] = line(knot.getIndexCount(), "Index Count: ");
    return lines;
}

std::array<std::string, 5> overlayLines(const CurveTube& tube)
{
    return {line(tube.getTubeRadius(), "Tube Radius: "), line(tube.getSectorCount(), "Sector Count: "),
            line(tube.getSideCount(), "Side Count: "), line(tube.getVertexCount(), "Vertex Count: "),
            line(tube.getIndexCount(), "Index Count: ")};
}

std::vector<std::string> inUseLines(const ShapeParameters& shape, std::size_t curvePoints, int drawMode,
                                    bool showPath, const TubeSoundness& soundness)
{
    std::vector<std::string> lines;
    switch (shape.kind) {
    case ShapeKind::Knot:
        lines.emplace_back("Shape: trefoil knot");
        break;
    case ShapeKind::TorusKnot:
        lines.push_back("Shape: torus knot T(" + std::to_string(shape.torusKnot.p) + ", " +
                        std::to_string(shape.torusKnot.q) + ")");
        break;
    case ShapeKind::Curve:
        lines.push_back("Shape: curve " + fileName(shape.curve.file) + ", " + std::to_string(curvePoints) + " points");
        break;
    case ShapeKind::Torus:
        lines.emplace_back("Shape: torus");
        break;
    }
    // A shape without tube parameters gets neither of these two lines.
    if (const TubeParameters* tube = shape.tube()) {
        lines.push_back(std::string("Shading: ") + shadingWord(tube->smooth));
        lines.push_back(std::string("Tube Mode: ") + (tube->tubeMode == 1 ? "Transform" : "Project"));
    }
    // The path setting wins over the draw mode, because the path line is drawn in place of the
    // surface. A mode outside 0 to 2 is shown as "fill" instead of reading past the array.
    static const char* const drawWords[] = {"fill", "outlines", "points"};
    lines.push_back(std::string("Draw Mode: ") +
                    (showPath ? "path" : drawWords[drawMode >= 0 && drawMode < 3 ? drawMode : 0]));
    if (!soundness.sound())
        lines.push_back("Not a sound solid: " + soundness.reason);
    return lines;
}

void drawOverlay()
{
    beginOverlayPixels();

    // the viewer's own trefoil keeps the overlay it always had; so does knot-render's scene
    const bool plain = !shapeShown() || isPlainTrefoil(shownShape());
    // The same test as in drawKnotPass, so the figures belong to the tube that is drawn.
    if (tubeInPlaceOfKnot) {
        // key N changes nothing of a swept tube, so there is no hint
        drawLines(overlayLines(*tubeInPlaceOfKnot));
    } else {
        drawLines(overlayLines(knot));
        if (plain && viewerState.showHint)
            drawText(hint, 1, 1, colours::text, viewerState.overlayFont);
    }
    // The help hint takes the corner where the N hint would be; the two cannot meet, as one needs
    // `plain` and the other its opposite.
    if (!plain) {
        drawBackedLines(inUseLines(shownShape(), shownCurvePointCount(), viewerState.drawMode, viewerState.showPath,
                                   shownSoundness()),
                        tubeInPlaceOfKnot ? 5 : 8);
        drawHelpHint();
    }

    // Closed before the help opens its own pixel projection: the GL guarantees a projection stack
    // only two deep, and nesting the two could overflow it.
    endOverlayPixels();
    if (viewerState.showHelp)
        drawHelpOverlay();
}

// Expects the model-view matrix to be current and leaves the projection current. One unit is then
// one pixel, with y growing upwards.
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
    // Pops the projection first, since beginOverlayPixels left that mode selected; switching modes
    // before this would pop the wrong stack.
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void drawBacking(int left, int bottom, int right, int top)
{
    // Saves the colour, the enables and the polygon mode changed below. Without GL_FILL the box
    // would be an outline or four points in the other draw modes, and with the depth test on the
    // scene could hide it. The see-through look relies on the blending that initGl turns on.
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
    // These bits cover the colour and lighting but not the texture switch, so texturing is turned
    // on again by hand below and is on afterwards whatever it was before.
    glPushAttrib(GL_CURRENT_BIT | GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    // the raster position takes the current colour when it is set
    glColor4fv(colour);
    // A start outside the window makes the raster position invalid, and then the whole text is
    // missing, not just the part outside.
    glRasterPos2i(x, y);
    for (const char* c = text; *c != '\0'; ++c)
        glutBitmapCharacter(font, static_cast<unsigned char>(*c));
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glPopAttrib();
}
