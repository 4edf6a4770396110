#include "Scene.h"

#include <GL/freeglut.h>

// Both shapes live in this one file so that their order is fixed whatever the link
// order: the knot is built first and destroyed last. Neither prints when built; the
// viewer prints their reports when it starts.
TrefoilKnot knot{TrefoilKnotParameters{}};
Torus torus{TorusParameters{}};
const CurveTube* tubeInPlaceOfKnot = nullptr;
ViewerState viewerState{.overlayFont = GLUT_BITMAP_8_BY_13};
