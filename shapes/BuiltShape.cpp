/*
 * Turns a parameter record into a mesh held in one of three optionals, of which at most one is
 * filled. The public constructors delegate to the private one, which builds the shape and then
 * overwrites its part of the record with the values the shape reports. The accessors find the
 * shape by testing which optional is set.
 */
#include "BuiltShape.h"

#include "CurveFromFile.h"
#include "TorusKnotCurve.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// Asking a shape that was never built for its mesh is the caller's fault, never the input's:
// stop there, with the reason it was not built, rather than read through a null pointer.
[[noreturn]] void noMesh(const std::string& why)
{
    std::fprintf(stderr, "BuiltShape: the mesh of a shape that was not built (%s)\n", why.c_str());
    std::abort();
}

}  // namespace

BuiltShape::BuiltShape(const ShapeParameters& asked) : BuiltShape(asked, std::nullopt) {}

// The explicit optional selects the private constructor; a bare CurveFileResult would match this
// one again and delegate to itself.
BuiltShape::BuiltShape(const ShapeParameters& asked, CurveFileResult points) : BuiltShape(asked, std::optional(std::move(points))) {}

BuiltShape::BuiltShape(const ShapeParameters& asked, std::optional<CurveFileResult> points) : parameters(asked)
{
    switch (asked.kind) {
    case ShapeKind::Knot:
        parameters.knot = trefoil.emplace(asked.knot).parameters();
        return;
    case ShapeKind::Torus:
        parameters.torus = torusMesh.emplace(asked.torus).parameters();
        return;
    case ShapeKind::TorusKnot:
    case ShapeKind::Curve:
        break;
    }
    const bool torusKnot = asked.kind == ShapeKind::TorusKnot;
    const TubeParameters& tube = *asked.tubeParameters();
    // Points handed in, even a result without any, take the place of reading the file.
    CurveResult curve = torusKnot ? torusKnotCurve(asked.torusKnot, &parameters.torusKnot)
                        : points  ? curveFromParsed(std::move(*points), asked.curve.file, tube.sectorCount)
                                  : curveFromFile(asked.curve.file, tube.sectorCount);
    // Returning before the emplace leaves all three optionals empty, which is how mesh() and
    // grid() know to stop.
    if (!curve.error.empty()) {
        failure = std::move(curve.error);
        memoryRanOut = curve.outOfMemory;
        return;
    }
    *parameters.tubeParameters() = swept.emplace(std::move(curve.samples), tube).tubeParameters();
}

const IndexedMesh& BuiltShape::mesh() const
{
    // Tested first because tube() is null for a torus too, which would end in noMesh.
    if (torusMesh)
        return *torusMesh;
    const TubeMesh* path = tube();
    if (!path)
        noMesh(failure);
    return *path;
}

MeshGrid BuiltShape::grid() const
{
    if (torusMesh)
        return torusMesh->grid();
    const TubeMesh* path = tube();
    if (!path)
        noMesh(failure);
    return path->grid();
}

const TubeMesh* BuiltShape::tube() const
{
    if (trefoil)
        return &*trefoil;
    if (swept)
        return &*swept;
    return nullptr;
}
