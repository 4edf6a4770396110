#include "Scene.h"

// Both shapes live in this one file so that their order is fixed whatever the link
// order: the knot is built first and destroyed last. Neither prints when built; the
// reports come from initViewerState.
TrefoilKnot knot(1.0f, 0.5f, 0.2f, 3, 90, 18, false, 3, Project);
Torus torus(1.0f, 0.5f, 90, 18, true, 3);
const CurveTube* tubeInPlaceOfKnot = nullptr;
