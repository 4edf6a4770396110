#include "Scene.h"

// Both shapes live in this one file so that their order is fixed whatever the link
// order: the knot is built first and destroyed last. Neither prints when built; the
// reports come from initViewerState.
TrefoilKnot knot{TrefoilKnotParameters{}};
Torus torus{TorusParameters{}};
const CurveTube* tubeInPlaceOfKnot = nullptr;
