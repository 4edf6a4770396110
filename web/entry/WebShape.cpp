/*
 * Builds one shape, judges whether its mesh is a sound solid, and then serves its arrays and mesh
 * files. The constructor fills either `curve` or `built`, and mesh() and tube() hide which of them
 * it was from the rest. A shape that cannot be built keeps its reason in `failure`, and the array
 * and file methods test that before they touch a mesh. Soundness has two results: a warning text,
 * and a flag that lets write() go ahead.
 */
#include "WebShape.h"

#include "ByteSink.h"
#include "CurveFromFile.h"
#include "ClosedMesh.h"
#include "CurveFile.h"
#include "GltfWriter.h"
#include "MeshWriters.h"
#include "ThreeMfWriter.h"
#include "TubeSoundness.h"

#include <cstdint>
#include <limits>
#include <utility>

namespace {

// The page's words for what would mend a fault: its controls, not the tools' options.
std::string advice(TubeFix fix)
{
    switch (fix) {
    case TubeFix::MoreSectorsOrTransform: return "; use more sectors or the Transform tube mode";
    case TubeFix::ThinnerTubeOrMoreSectors: return "; use a thinner tube or more sectors";
    case TubeFix::MoreSides: return "; use 3 sides or more";
    case TubeFix::ThinnerTube:
    case TubeFix::ClearingTube: return "; use a thinner tube";
    case TubeFix::SmallerRadii:
    case TubeFix::None: break;
    }
    return {};
}

// A view, not a copy: the vector has to outlive the span and must not be resized while the span is
// in use.
template <typename T>
std::span<const T> whole(const std::vector<T>& array)
{
    return {array.data(), array.size()};
}

}  // namespace

// On failure it returns early, with `parameters` still as asked and the point count still 0. After
// a success `parameters` holds the values the shape really used.
WebShape::WebShape(const ShapeParameters& asked, std::string_view curveText, const std::string& curveName)
    : parameters(asked)
{
    TubeSoundness soundness;
    if (asked.kind == ShapeKind::Curve) {
        const TubeParameters& tube = asked.curve.tube;
        CurveFileResult points = parseCurvePoints(curveText, curveName);
        // Counted before the move below, which may leave the parsed points empty.
        const std::size_t pointCount = points.points.size();
        CurveResult made = curveFromParsed(std::move(points), curveName, tube.sectorCount);
        if (!made.error.empty()) {
            failure = std::move(made.error);
            return;
        }
        parameters.curve.tube = curve.emplace(std::move(made.samples), tube).tubeParameters();
        parameters.curve.file = curveName;
        curvePoints = pointCount;
        soundness = tubeSoundness(*curve);
    } else {
        built.emplace(asked);
        if (!built->error().empty()) {
            failure = built->error();
            return;
        }
        parameters = built->used();
        soundness = shapeSoundness(*built);
    }
    // Warning and writability are set apart, so a mesh can carry a warning and still be written to
    // a file.
    if (!soundness.sound())
        unsound = soundness.reason + advice(soundness.fix);
    // The markers are kept in a member so that numbers() can return a span of them. A torus has no
    // tube, so its list stays empty.
    writable = soundness.writable();
    if (const TubeMesh* path = tube())
        markers = path->markerVertices();
}

// Call only when `failure` is empty: after a failed curve neither optional holds a value, and
// `built` would be dereferenced empty.
const IndexedMesh& WebShape::mesh() const
{
    if (curve)
        return *curve;
    return built->mesh();
}

const TubeMesh* WebShape::tube() const
{
    if (curve)
        return &*curve;
    return built ? built->tube() : nullptr;
}

std::span<const float> WebShape::floats(WebArray which) const
{
    if (!failure.empty())
        return {};
    const IndexedMesh& m = mesh();
    switch (which) {
    case WebArray::Vertices: return whole(m.getVertices());
    case WebArray::Normals: return whole(m.getNormals());
    case WebArray::TexCoords: return whole(m.getTexCoords());
    case WebArray::Interleaved: return whole(m.getInterleavedVertices());
    case WebArray::PathPoints: return tube() ? whole(tube()->getPathPoints()) : std::span<const float>();
    default: return {};
    }
}

std::span<const std::uint32_t> WebShape::numbers(WebArray which) const
{
    if (!failure.empty())
        return {};
    const IndexedMesh& m = mesh();
    switch (which) {
    case WebArray::Indices: return whole(m.getIndices());
    case WebArray::LineIndices: return whole(m.getLineIndices());
    case WebArray::PathIndices: return tube() ? whole(tube()->getPathIndices()) : std::span<const std::uint32_t>();
    case WebArray::Markers: return whole(markers);
    case WebArray::TriangleEdges:
        // Built once and then kept, so later calls return the same storage. If the reserve fails
        // the list is still empty, and the next request tries again.
        if (triangleEdges.empty()) {
            const std::vector<std::uint32_t>& corners = m.getIndices();
            triangleEdges.reserve(2 * corners.size());
            // Each triangle gives three sides as six numbers: corners 4, 7, 9 become 4 7, 7 9, 9
            // 4, the remainder by 3 leading the last side back to the first corner. A side shared
            // by two triangles is listed twice.
            for (std::size_t t = 0; t + 2 < corners.size(); t += 3)
                for (const std::size_t side : {0, 1, 2}) {
                    triangleEdges.push_back(corners[t + side]);
                    triangleEdges.push_back(corners[t + (side + 1) % 3]);
                }
        }
        return whole(triangleEdges);
    default: return {};
    }
}

bool WebShape::write(WebFormat format, std::string& problem)
{
    // Cleared before any check, so a refused write leaves an empty file, not the bytes of the
    // previous one.
    fileBytes.clear();
    if (!failure.empty()) {
        problem = failure;
        return false;
    }
    if (!writable) {
        problem = "the mesh is not a solid that a file can hold: " + unsound;
        return false;
    }
    const meshfiles::MeshArrays arrays = meshfiles::meshArrays(mesh());
    const MeshGrid grid = curve ? curve->grid() : built->grid();
    // Closing the mesh relies on the grid to tell which vertices meet at a seam, so the counts of
    // both have to agree before the view is made.
    if (grid.vertexCount() != arrays.vertexCount() || grid.indexCount() != arrays.indices.size()) {
        problem = "the shape's arrays do not follow its grid, so its seams cannot be joined";
        return false;
    }
    const meshfiles::MeshView view = meshfiles::MeshView::closed(arrays, grid);
    meshfiles::WriteSettings settings;
    settings.comment = std::string("knot web page: ") + shapeKindName(parameters.kind);
    meshfiles::StringSink sink;
    switch (format) {
    case WebFormat::Glb:
        // Tested on an upper bound before any byte is written, because a glb stores its total
        // length in 32 bits.
        if (meshfiles::glbSizeBound(view, 0) > std::numeric_limits<std::uint32_t>::max()) {
            problem = "the mesh is too large for one glb file (4 GiB)";
            return false;
        }
        meshfiles::writeGltf(view, settings, {true, {}}, sink);
        break;
    case WebFormat::Stl: meshfiles::writeStl(view, settings, sink); break;
    case WebFormat::Obj: meshfiles::writeObj(view, settings, sink); break;
    case WebFormat::ThreeMf:
        if (meshfiles::threeMfSizeBound(view) > std::numeric_limits<std::uint32_t>::max()) {
            problem = "the mesh is too large for one 3mf file (4 GiB)";
            return false;
        }
        meshfiles::writeThreeMf(view, settings, sink);
        break;
    }
    // Reached only when no check has refused the mesh; the bytes are moved, so a large file is not
    // held twice.
    fileBytes = std::move(sink.text);
    return true;
}
