/*
 * Maps a shape's kind to the tube record inside it and to the word that names it.
 */
#include "ShapeParameters.h"

TubeParameters* ShapeParameters::tubeParameters()
{
    // The cast to const selects the other overload; without it this call would pick itself and
    // recurse without end.
    return const_cast<TubeParameters*>(static_cast<const ShapeParameters*>(this)->tubeParameters());
}

const TubeParameters* ShapeParameters::tubeParameters() const
{
    switch (kind) {
    case ShapeKind::Knot: return &knot.tube;
    case ShapeKind::TorusKnot: return &torusKnot.tube;
    case ShapeKind::Curve: return &curve.tube;
    case ShapeKind::Torus: break;
    }
    return nullptr;
}

const char* shapeKindName(ShapeKind kind)
{
    switch (kind) {
    case ShapeKind::Knot: return "knot";
    case ShapeKind::Torus: return "torus";
    case ShapeKind::TorusKnot: return "torus-knot";
    case ShapeKind::Curve: return "curve";
    }
    return "knot";
}
