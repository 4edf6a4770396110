#include "Overlay.h"

#include "Scene.h"
#include "ViewerState.h"

#include <GL/freeglut.h>

#include <sstream>

namespace {
constexpr int linePitch = 13;
constexpr const char* hint = "Press N to change the number of leaves";

// "Label: value", radii fixed with 3 decimals.
template <typename T>
std::string line(T value, const char* label)
{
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
        const int y = viewerState.windowHeight - linePitch * static_cast<int>(k);
        drawText(lines[k - 1].c_str(), 1, y, colours::text, viewerState.overlayFont);
    }
}

}  // namespace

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

void drawOverlay()
{
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, viewerState.windowWidth, 0, viewerState.windowHeight, -1, 1);

    if (tubeInPlaceOfKnot) {
        // key N changes nothing of a swept tube, so there is no hint
        drawLines(overlayLines(*tubeInPlaceOfKnot));
    } else {
        drawLines(overlayLines(knot));
        if (viewerState.showHint)
            drawText(hint, 1, 1, colours::text, viewerState.overlayFont);
    }

    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void drawText(const char* text, int x, int y, const float colour[4], void* font)
{
    glPushAttrib(GL_CURRENT_BIT | GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    // the raster position takes the current colour when it is set
    glColor4fv(colour);
    glRasterPos2i(x, y);
    for (const char* c = text; *c != '\0'; ++c)
        glutBitmapCharacter(font, static_cast<unsigned char>(*c));
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glPopAttrib();
}
