#include "Scene.h"

// Both shapes live in this one file so that the knot is always built first
// (its report opens the console output) and destroyed last.
TrefoilKnot knot{TrefoilKnotParameters{}};
Torus torus{TorusParameters{}};
const CurveTube* sweptTube = nullptr;
