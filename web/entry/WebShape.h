// One shape as the web page holds it: built from its parameter record (a
// curve's points given as text, since a page has no files to open), with the
// arrays the page draws kept here so that JavaScript reads them in place on
// the wasm heap, and the bytes of the last mesh file written for a download.
#pragma once

#include "BuiltShape.h"
#include "CurveTube.h"
#include "ShapeParameters.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The arrays the page asks for, by number (the JavaScript side has the same table).
enum class WebArray {
    Vertices,      // 3 floats a vertex
    Normals,       // 3 floats a vertex
    TexCoords,     // 2 floats a vertex
    Indices,       // 3 a triangle
    LineIndices,   // 2 a quad edge
    Interleaved,   // position, normal, texture coordinate: 8 floats a vertex
    PathPoints,    // 3 floats a path sample; empty for the torus
    PathIndices,   // 2 a path segment
    Markers,       // the vertices that the red points mark
    TriangleEdges, // 2 a triangle side, for the outline draw mode (WebGL has no polygon mode)
};

// The mesh file kinds the page offers (the browser build has no zlib: 3MF entries are stored).
enum class WebFormat { Glb, Stl, Obj, ThreeMf };

class WebShape {
public:
    // `curveText` and `curveName` are used for ShapeKind::Curve only (the file name is not read).
    WebShape(const ShapeParameters& asked, std::string_view curveText, const std::string& curveName);
    WebShape(const WebShape&) = delete;
    WebShape& operator=(const WebShape&) = delete;

    // Empty when there is a mesh, else the one-line reason there is none.
    const std::string& error() const { return failure; }
    // Why the mesh is not a sound solid (it is drawn all the same), or empty.
    const std::string& warning() const { return unsound; }
    // The record as the shape used it; a curve's file is the name it was given.
    const ShapeParameters& used() const { return parameters; }
    // The points of the curve's text, 0 for the other kinds.
    std::size_t curvePointCount() const { return curvePoints; }

    const IndexedMesh& mesh() const;
    const TubeMesh* tube() const;
    // The shape by its kind, for the overlay's value lines; null for the other kinds.
    const TrefoilKnot* knot() const { return built ? built->knot() : nullptr; }
    const Torus* torus() const { return built ? built->torus() : nullptr; }
    const CurveTube* curveTube() const { return built ? built->curveTube() : nullptr; }

    // Floats or 32-bit numbers, as the array holds; an empty span for a shape without it.
    std::span<const float> floats(WebArray which) const;
    std::span<const std::uint32_t> numbers(WebArray which) const;

    // The closed mesh as a file of `format`, held until the next write, through the programs' one
    // export path (as knot-export writes it, but 3mf's entries stored); false with its refusal
    // (an unsound solid, a ribbon for stl or 3mf, a mesh whose seams cannot be joined) in `problem`.
    bool write(WebFormat format, std::string& problem);
    const std::string& file() const { return fileBytes; }

private:
    ShapeParameters parameters;
    std::optional<BuiltShape> built;
    std::vector<std::uint32_t> markers;
    std::size_t curvePoints = 0;
    mutable std::vector<std::uint32_t> triangleEdges;  // made on first request
    std::string failure;
    std::string unsound;
    std::string fileBytes;
};
