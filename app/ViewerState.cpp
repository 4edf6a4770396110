/*
 * Holds the viewer's global state and resets it, carrying over the texture id and overlay font
 * that plain defaults would clear.
 */
#include "ViewerState.h"

#include "Scene.h"

#include <GL/freeglut.h>

ViewerState viewerState{.overlayFont = GLUT_BITMAP_8_BY_13};

void initViewerState()
{
    const unsigned int textureId = viewerState.textureId;
    void* const overlayFont = viewerState.overlayFont;
    viewerState = ViewerState{};
    viewerState.textureId = textureId;
    viewerState.overlayFont = overlayFont;
    if (!tubeInPlaceOfKnot)
        knot.printReport();
}
