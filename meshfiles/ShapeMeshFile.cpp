#include "ShapeMeshFile.h"

#include "BuiltShape.h"
#include "MeshWriters.h"

#include <charconv>

namespace meshfiles {

namespace {

std::string shortest(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string describeShape(const ShapeParameters& used)
{
    std::string text = shapeKindName(used.kind);
    const TubeParameters* tube = used.tube();
    switch (used.kind) {
    case ShapeKind::TorusKnot:
        text += " p=" + std::to_string(used.torusKnot.p) + " q=" + std::to_string(used.torusKnot.q);
        text += " major=" + shortest(used.torusKnot.majorRadius) + " minor=" + shortest(used.torusKnot.minorRadius);
        break;
    case ShapeKind::Knot:
        text += " major=" + shortest(used.knot.majorRadius) + " minor=" + shortest(used.knot.minorRadius);
        break;
    case ShapeKind::Torus:
        text += " major=" + shortest(used.torus.majorRadius) + " minor=" + shortest(used.torus.minorRadius);
        break;
    case ShapeKind::Curve: break;
    }
    if (tube)
        text += " tube=" + shortest(tube->tubeRadius);
    if (used.kind == ShapeKind::Knot)
        text += " leaves=" + std::to_string(used.knot.leafCount);
    const int sectors = tube ? tube->sectorCount : used.torus.sectorCount;
    const int sides = tube ? tube->sideCount : used.torus.sideCount;
    const bool smooth = tube ? tube->smooth : used.torus.smooth;
    const int upAxis = tube ? tube->upAxis : used.torus.upAxis;
    text += " sectors=" + std::to_string(sectors) + " sides=" + std::to_string(sides);
    text += smooth ? " smooth" : " flat";
    text += std::string(" up=") + (upAxis == 1 ? "x" : upAxis == 2 ? "y" : "z");
    if (tube)
        text += tube->tubeMode == 1 ? " transform" : " project";
    return text;
}

MeshView closedView(const BuiltShape& shape) { return MeshView::closed(meshArrays(shape.mesh()), shape.grid()); }

}  // namespace meshfiles
