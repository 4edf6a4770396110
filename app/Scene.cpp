#include "Scene.h"

// Both shapes live in this one file so that the knot is always built first
// (its report opens the console output) and destroyed last.
TrefoilKnot knot(1.0f, 0.5f, 0.2f, 3, 90, 18, false, 3, Project);
Torus torus(1.0f, 0.5f, 90, 18, true, 3);
const CurveTube* sweptTube = nullptr;
