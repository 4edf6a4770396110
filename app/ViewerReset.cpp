/*
 * Resets the shared viewerState by whole assignment, carrying two values across in locals.
 */
#include "ViewerStart.h"

#include "Scene.h"

void initViewerState()
{
    const unsigned int textureId = viewerState.textureId;
    void* const overlayFont = viewerState.overlayFont;
    // This also resets leafCount, so adoptShownShape has to run afterwards.
    viewerState = ViewerState{};
    viewerState.textureId = textureId;
    viewerState.overlayFont = overlayFont;
    if (!tubeInPlaceOfKnot)
        knot.printReport();
}
