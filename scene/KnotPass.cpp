#include "KnotPass.h"

#include "Scene.h"
#include "ViewerState.h"

#include <GL/gl.h>

namespace {

template <typename Tube>
void drawTube(const Tube& knot)
{
    if (viewerState.showPath) {
        glLineWidth(3);
        knot.drawPath(colours::knotPath);
        glLineWidth(1);
        return;
    }

    // bound on every tube frame, so a texture toggled while the path showed takes effect now
    glBindTexture(GL_TEXTURE_2D, viewerState.showTexture ? viewerState.textureId : 0);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, colours::materialDiffuse);
    if (viewerState.showEdges)
        knot.drawSurfaceWithEdges(colours::knotEdge);
    else
        knot.drawSurface();

    if (viewerState.showPoints) {
        glPointSize(5);
        knot.drawPoints(colours::knotPoint);
        glPointSize(1);
    }
}

}  // namespace

void drawKnotPass()
{
    if (tubeInPlaceOfKnot)
        drawTube(*tubeInPlaceOfKnot);
    else
        drawTube(knot);
}
