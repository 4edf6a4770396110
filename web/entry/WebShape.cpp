/*
 * Builds one shape in the constructor and then serves its arrays and file bytes from members. The
 * constructor settles the outcome: either `failure` is set, or the used record, the soundness
 * warning and the markers are filled in. The array getters and `write` test `failure` before they
 * touch the mesh. What they return points into storage the object owns, so it must not outlive the
 * shape.
 */
#include "WebShape.h"

#include "ByteSink.h"
#include "CurveFile.h"
#include "MeshExport.h"
#include "TubeSoundness.h"

#include <cstdint>
#include <limits>
#include <utility>

namespace {

// The page's words for what would mend a fault: its controls, not the tools' options.
std::string advice(TubeFix fix)
{
    // The last two cases add nothing, so the warning is then the bare reason.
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

template <typename T>
std::span<const T> whole(const std::vector<T>& array)
{
    // Borrows the vector's storage without copying; the span dangles once that vector is destroyed
    // or reallocates.
    return {array.data(), array.size()};
}

}  // namespace

WebShape::WebShape(const ShapeParameters& asked, std::string_view curveText, const std::string& curveName)
    : parameters(asked)
{
    if (asked.kind == ShapeKind::Curve) {
        // The given name goes into the record in place of a path, so that the record can report it
        // later.
        ShapeParameters named = asked;
        named.curve.file = curveName;
        CurveFileResult points = parseCurvePoints(curveText, curveName);
        // Counted before the move below, which hands the points over to the shape.
        const std::size_t pointCount = points.points.size();
        built.emplace(named, std::move(points));
        curvePoints = pointCount;
    } else {
        built.emplace(asked);
    }
    // On failure `parameters` stays as asked, unclamped, and the markers stay empty.
    if (!built->error().empty()) {
        failure = built->error();
        curvePoints = 0;
        return;
    }
    parameters = built->used();
    const TubeSoundness soundness = shapeSoundness(*built);
    if (!soundness.sound())
        unsound = soundness.reason + advice(soundness.fix);
    if (const TubeMesh* path = tube())
        markers = path->markerVertices();
}

// Dereferences `built` unchecked, relying on both constructor branches having filled it.
const IndexedMesh& WebShape::mesh() const { return built->mesh(); }

const TubeMesh* WebShape::tube() const { return built ? built->tube() : nullptr; }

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
        // Filled once and then kept, so later calls return the same storage. Corners 4, 7, 9
        // become the pairs 4-7, 7-9, 9-4: six numbers from three, hence the doubled reserve. A
        // side shared by two triangles is listed for each.
        if (triangleEdges.empty()) {
            const std::vector<std::uint32_t>& corners = m.getIndices();
            triangleEdges.reserve(2 * corners.size());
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
    // Cleared first, so a refused write leaves no bytes of an earlier file behind.
    fileBytes.clear();
    if (!failure.empty()) {
        problem = failure;
        return false;
    }
    meshexport::ExportOptions options;
    switch (format) {
    case WebFormat::Glb: options.format = meshfiles::Format::Glb; break;
    case WebFormat::Stl: options.format = meshfiles::Format::Stl; break;
    case WebFormat::Obj: options.format = meshfiles::Format::Obj; break;
    case WebFormat::ThreeMf: options.format = meshfiles::Format::ThreeMf; break;
    }
    const meshexport::MeshExport file(*built, options);
    // `problem` is set on refusal only; success leaves it as the caller passed it.
    if (!file.error().empty()) {
        problem = file.error();
        return false;
    }
    meshfiles::StringSink sink;
    file.write(sink);
    fileBytes = std::move(sink.text);
    return true;
}
