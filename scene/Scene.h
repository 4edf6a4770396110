// The two shapes the scene shows, built before main runs, and the one record of how it shows
// them.
#pragma once

#include "Colours.h"
#include "CurveTube.h"
#include "Torus.h"
#include "TrefoilKnot.h"
#include "ViewerState.h"

extern TrefoilKnot knot;
extern Torus torus;
// Drawn in the knot's place when set: the torus knots and curves of knot-render and of the
// viewer's shape keys (ShownShape.h).
extern const CurveTube* tubeInPlaceOfKnot;
// Read and written only on the GL thread.
extern ViewerState viewerState;
