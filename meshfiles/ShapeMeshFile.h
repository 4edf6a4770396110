// A built shape as every program writes it to a mesh file: the one line that
// names it and its parameters, and its closed mesh. knot-export and the
// viewer's save both go through here, so the same values give the same bytes.
#pragma once

#include "ClosedMesh.h"
#include "ShapeParameters.h"

#include <string>

class BuiltShape;

namespace meshfiles {

// "torus-knot p=3 q=5 major=1 minor=0.4 tube=0.15 sectors=180 sides=18 flat up=z project":
// the record as the shape used it, floats in their shortest exact form.
std::string describeShape(const ShapeParameters& used);

// The shape's arrays with their seams and copied corners joined by its own grid.
// The shape must have been built (no error) and must outlive the view.
MeshView closedView(const BuiltShape& shape);

}  // namespace meshfiles
