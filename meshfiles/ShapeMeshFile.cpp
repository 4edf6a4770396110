/*
 * Builds the one-line text that names a shape with its parameters, and the closed view its file is
 * written from. The text depends on the parameter record alone, so equal records give equal lines.
 */
#include "ShapeMeshFile.h"

#include "BuiltShape.h"
#include "FloatText.h"
#include "MeshWriters.h"

#include <charconv>

namespace meshfiles {

namespace {

}  // namespace

std::string describeShape(const ShapeParameters& used)
{
    std::string text = shapeKindName(used.kind);
    // Null selects the torus's own fields further down, so a kind without a tube must be the
    // torus.
    const TubeParameters* tube = used.tubeParameters();
    switch (used.kind) {
    case ShapeKind::TorusKnot:
        text += " p=" + std::to_string(used.torusKnot.p) + " q=" + std::to_string(used.torusKnot.q);
        text += " major=" + shortestFloatText(used.torusKnot.majorRadius) + " minor=" + shortestFloatText(used.torusKnot.minorRadius);
        break;
    case ShapeKind::Knot:
        text += " major=" + shortestFloatText(used.knot.majorRadius) + " minor=" + shortestFloatText(used.knot.minorRadius);
        break;
    case ShapeKind::Torus:
        text += " major=" + shortestFloatText(used.torus.majorRadius) + " minor=" + shortestFloatText(used.torus.minorRadius);
        break;
    // No values of its own to add; the shared ones below still follow.
    case ShapeKind::Curve: break;
    }
    if (tube)
        text += " tube=" + shortestFloatText(tube->tubeRadius);
    if (used.kind == ShapeKind::Knot)
        text += " leaves=" + std::to_string(used.knot.leafCount);
    const int sectors = tube ? tube->sectorCount : used.torus.sectorCount;
    const int sides = tube ? tube->sideCount : used.torus.sideCount;
    const bool smooth = tube ? tube->smooth : used.torus.smooth;
    const int upAxis = tube ? tube->upAxis : used.torus.upAxis;
    text += " sectors=" + std::to_string(sectors) + " sides=" + std::to_string(sides);
    text += smooth ? " smooth" : " flat";
    // 1 is x, 2 is y, and any other value reads as z.
    text += std::string(" up=") + (upAxis == 1 ? "x" : upAxis == 2 ? "y" : "z");
    if (tube)
        text += tube->tubeMode == 1 ? " transform" : " project";
    return text;
}

// Arrays and grid come from the same shape, as MeshView::closed requires.
MeshView closedView(const BuiltShape& shape) { return MeshView::closed(meshArrays(shape.mesh()), shape.grid()); }

}  // namespace meshfiles
