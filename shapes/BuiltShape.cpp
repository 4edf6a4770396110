/*
 * Builds one shape in the constructor and copies back the parameters that shape reports. A path
 * that yields no curve leaves a failure text instead. The accessors go by which optional is
 * filled, so the constructor must fill no more than one.
 */
#include "BuiltShape.h"

#include "CurveFromFile.h"
#include "TorusKnotCurve.h"

#include <utility>

BuiltShape::BuiltShape(const ShapeParameters& asked) : parameters(asked)
{
    switch (asked.kind) {
    case ShapeKind::Knot:
        parameters.knot = trefoil.emplace(asked.knot).parameters();
        return;
    case ShapeKind::Torus:
        parameters.torus = ring.emplace(asked.torus).parameters();
        return;
    case ShapeKind::TorusKnot:
    case ShapeKind::Curve:
        break;
    }
    const bool torusKnot = asked.kind == ShapeKind::TorusKnot;
    const TubeParameters& tube = *asked.tube();
    CurveResult curve = torusKnot ? torusKnotCurve(asked.torusKnot, &parameters.torusKnot)
                                  : curveFromFile(asked.curve.file, tube.sectorCount);
    if (!curve.error.empty()) {
        // Returns before anything is emplaced, so tube() gives null after a failure.
        failure = std::move(curve.error);
        memoryRanOut = curve.outOfMemory;
        return;
    }
    *parameters.tube() = swept.emplace(std::move(curve.samples), tube).tubeParameters();
}

const IndexedMesh& BuiltShape::mesh() const
{
    if (ring)
        return *ring;
    return *tube();
}

// Needs a successful build, as mesh() does: without one, tube() is null and would be dereferenced.
MeshGrid BuiltShape::grid() const
{
    if (ring)
        return ring->grid();
    return tube()->grid();
}

const TubeMesh* BuiltShape::tube() const
{
    if (trefoil)
        return &*trefoil;
    if (swept)
        return &*swept;
    return nullptr;
}
