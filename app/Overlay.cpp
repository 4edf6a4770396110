#include "Overlay.h"

#include "Scene.h"
#include "ViewerState.h"

#include <GL/freeglut.h>

#include <sstream>

namespace {
constexpr int linePitch = 13;
constexpr const char* hint = "Press N to change the number of leaves";
}  // namespace

std::array<std::string, 8> overlayLines(const TrefoilKnot& knot)
{
    std::ostringstream stream;
    stream.setf(std::ios::fixed, std::ios::floatfield);
    stream.precision(3);
    std::array<std::string, 8> lines;
    auto line = [&stream](auto value, const char* label) {
        stream << label << value;
        std::string text = stream.str();
        stream.str(std::string());
        return text;
    };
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

void drawOverlay()
{
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, viewerState.windowWidth, 0, viewerState.windowHeight, -1, 1);

    const auto lines = overlayLines(knot);
    for (std::size_t k = 1; k <= lines.size(); ++k) {
        const int y = viewerState.windowHeight - linePitch * static_cast<int>(k);
        drawText(lines[k - 1].c_str(), 1, y, colours::text, viewerState.overlayFont);
    }
    drawText(hint, 1, 1, colours::text, viewerState.overlayFont);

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
