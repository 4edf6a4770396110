// A shape of any kind built from its parameter record: the trefoil knot, the
// torus, or a tube along a torus knot or a curve file. It holds the record as
// the shape used it, so a program shows, reports and writes what was built,
// not what was asked for.
#pragma once

#include "CurveFile.h"
#include "CurveTube.h"
#include "ShapeParameters.h"
#include "Torus.h"
#include "TrefoilKnot.h"

#include <optional>
#include <string>

class BuiltShape {
public:
    // Builds the kind the record names; a curve file is read here.
    explicit BuiltShape(const ShapeParameters& asked);
    // A curve from points already read (a page's dropped file); `asked.curve.file` names them
    // in messages. For the other kinds `points` is not used.
    BuiltShape(const ShapeParameters& asked, CurveFileResult points);
    BuiltShape(const BuiltShape&) = delete;
    BuiltShape& operator=(const BuiltShape&) = delete;

    // Empty when the shape was built, else the one-line reason there is none: a (p, q) that is no
    // single curve, or a curve file's "NAME:LINE: reason". Then there is no mesh: mesh() and
    // grid() stop the program (a fault of the caller's, never of the input).
    const std::string& error() const { return failure; }
    // Whether that error is memory that ran out while the curve file was read, rather than a
    // fault of the values or the file.
    bool outOfMemory() const { return memoryRanOut; }
    // The record as the shape used it; only the record of used().kind is filled in.
    const ShapeParameters& used() const { return parameters; }

    const IndexedMesh& mesh() const;
    // How the mesh's arrays lie on its grid of ring points, for joining its seams.
    MeshGrid grid() const;
    // The tube along a path (knot, torus knot, curve); null for the torus.
    const TubeMesh* tube() const;
    const TrefoilKnot* knot() const { return trefoil ? &*trefoil : nullptr; }
    const Torus* torus() const { return torusMesh ? &*torusMesh : nullptr; }
    const CurveTube* curveTube() const { return swept ? &*swept : nullptr; }

private:
    BuiltShape(const ShapeParameters& asked, std::optional<CurveFileResult> points);

    ShapeParameters parameters;
    std::optional<TrefoilKnot> trefoil;
    std::optional<Torus> torusMesh;
    std::optional<CurveTube> swept;
    std::string failure;
    bool memoryRanOut = false;
};
