// The shape the viewer shows in the knot's place, as the keys and options
// change it: the trefoil is the global `knot` itself (so the default scene is
// the scene's own knot); a torus knot or a curve is a BuiltShape whose tube
// the scene draws instead (tubeInPlaceOfKnot). Each change rebuilds at once;
// the next frame shows it.
#pragma once

#include "ShapeParameters.h"
#include "TubeSoundness.h"

#include <cstddef>
#include <string>

class BuiltShape;
class TubeMesh;

// Builds `asked` and shows it from now on. When it cannot be built (a curve file that went
// away) the shape shown stays and the one-line reason is returned; else empty.
std::string showShape(const ShapeParameters& asked);

// False until showShape is first called: knot-render and the tests draw the scene without it.
bool shapeShown();
// The record as the shown shape used it (counts raised to their minimums, and so on).
const ShapeParameters& shownShape();
// The torus knot or curve shown, as built; null for the knot, which is the scene's own `knot`.
const BuiltShape* shownBuiltShape();
// The tube drawn in the knot's place: the knot or the built tube.
const TubeMesh& shownTube();
// Whether the shown tube is a sound solid, asked once a build.
const TubeSoundness& shownSoundness();
// The points of the shown curve's file, 0 for the other kinds.
std::size_t shownCurvePointCount();
