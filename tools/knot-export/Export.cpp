#include "Export.h"

#include "ByteSink.h"
#include "ClosedMesh.h"
#include "GltfWriter.h"
#include "MeshWriters.h"
#include "Png.h"
#include "ShapeMeshFile.h"
#include "ShapeOptions.h"
#include "ThreeMfWriter.h"
#include "TubeSoundness.h"
#include "WriteMesh.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace knotexport {

using namespace meshfiles;

namespace {

std::string shortest(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void checkRadius(std::vector<std::string>& warnings, const Options& options, const char* name, float asked, float used)
{
    const std::string* given = options.given.text(name);
    if (!given || asked == used)
        return;
    const char* why = asked > 0.0f ? " is not used" : " is not positive";
    warnings.push_back(std::string("--") + name + " " + *given + why + "; using " + shortest(used));
}

void checkCount(std::vector<std::string>& warnings, const Options& options, const char* name, int asked, int used)
{
    const std::string* given = options.given.text(name);
    if (!given || asked == used)
        return;
    const char* why = asked < used ? " is below the minimum" : " is not used";
    warnings.push_back(std::string("--") + name + " " + *given + why + "; using " + std::to_string(used));
}

// The PNG file's bytes as they are, once the decoder has taken them for an image.
bool readTexture(const std::string& path, std::string& bytes, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the texture '" + path + "': " + std::strerror(errno);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) {
        error = "cannot read the texture '" + path + "'";
        return false;
    }
    Png image;
    if (!image.read(path.c_str())) {
        error = "the texture '" + path + "' is not a PNG image that can be read: " + image.getMessage();
        return false;
    }
    return true;
}

// The given radius that is largest, as the one to blame for coordinates that overflow.
std::string overflowMessage(const Options& options, const std::string& reason)
{
    const ShapeParameters& s = options.shape;
    const float major = s.kind == ShapeKind::Torus ? s.torus.majorRadius : s.kind == ShapeKind::TorusKnot ? s.torusKnot.majorRadius : s.knot.majorRadius;
    const float minor = s.kind == ShapeKind::Torus ? s.torus.minorRadius : s.kind == ShapeKind::TorusKnot ? s.torusKnot.minorRadius : s.knot.minorRadius;
    const TubeParameters* tube = s.tube();
    const std::pair<const char*, float> radii[] = {{"major", major}, {"minor", minor}, {"tube", tube ? tube->tubeRadius : 0.0f}};
    const char* name = nullptr;
    float largest = 0.0f;
    for (const auto& [option, value] : radii)
        if (options.given.has(option) && (name == nullptr || value > largest)) {
            name = option;
            largest = value;
        }
    const std::string culprit = name ? std::string("--") + name + " " + *options.given.text(name) + " is too large: " : "";
    return culprit + reason;
}

// Why the built shape is not fit to write, or empty.
std::string unfitMessage(const BuiltShape& shape, const Options& options)
{
    const TubeSoundness soundness = shapeSoundness(shape);
    if (soundness.writable())
        return {};
    if (soundness.fault == TubeFault::Overflow)
        return overflowMessage(options, soundness.reason);
    return shapeoptions::soundnessMessage(soundness);
}

}  // namespace

std::vector<std::string> adjustmentWarnings(const Options& options, const ShapeParameters& used)
{
    std::vector<std::string> warnings;
    const ShapeParameters& asked = options.shape;
    switch (used.kind) {
    case ShapeKind::Knot:
        checkRadius(warnings, options, "major", asked.knot.majorRadius, used.knot.majorRadius);
        checkRadius(warnings, options, "minor", asked.knot.minorRadius, used.knot.minorRadius);
        break;
    case ShapeKind::Torus:
        checkRadius(warnings, options, "major", asked.torus.majorRadius, used.torus.majorRadius);
        checkRadius(warnings, options, "minor", asked.torus.minorRadius, used.torus.minorRadius);
        break;
    case ShapeKind::TorusKnot:
        checkRadius(warnings, options, "major", asked.torusKnot.majorRadius, used.torusKnot.majorRadius);
        checkRadius(warnings, options, "minor", asked.torusKnot.minorRadius, used.torusKnot.minorRadius);
        break;
    case ShapeKind::Curve: break;
    }
    if (const TubeParameters* usedTube = used.tube()) {
        const TubeParameters& askedTube = *asked.tube();
        checkRadius(warnings, options, "tube", askedTube.tubeRadius, usedTube->tubeRadius);
        if (used.kind == ShapeKind::Knot)
            checkCount(warnings, options, "leaves", asked.knot.leafCount, used.knot.leafCount);
        checkCount(warnings, options, "sectors", askedTube.sectorCount, usedTube->sectorCount);
        checkCount(warnings, options, "sides", askedTube.sideCount, usedTube->sideCount);
    } else {
        checkCount(warnings, options, "sectors", asked.torus.sectorCount, used.torus.sectorCount);
        checkCount(warnings, options, "sides", asked.torus.sideCount, used.torus.sideCount);
    }
    return warnings;
}

std::string describe(const ShapeParameters& used) { return describeShape(used); }

ShapeExport::ShapeExport(const Options& options) : shape(options.shape)
{
    format = resolvedFormat(options);
    asBuilt = options.asBuilt;
    if (!shape.error().empty()) {
        message = shape.error();
        return;
    }
    message = unfitMessage(shape, options);
    adjustments = adjustmentWarnings(options, shape.used());
    if (!message.empty())
        return;

    settings.comment = "knot-export " + describe(shape.used());
    const MeshGrid grid = shape.grid();
    const MeshArrays arrays = meshArrays(shape.mesh());
    if (!asBuilt && (grid.vertexCount() != arrays.vertexCount() || grid.indexCount() != arrays.indices.size())) {
        message = "the shape's arrays do not follow its grid, so its seams cannot be joined; try --as-built";
        usageFault = false;
        return;
    }
    layout = grid;
    if (options.scale)
        settings.scale = options.scale->value;
    if (options.size) {
        const float extent = positionBounds(view(), 1.0f).largestExtent();
        const double factor = static_cast<double>(options.size->value) / extent;
        if (!(extent > 0.0f) || !std::isfinite(factor) || !(factor > 0.0)) {
            message = "--size " + options.size->text + " cannot be reached from the shape's extent " + shortest(extent);
            return;
        }
        settings.scale = static_cast<float>(factor);
    }
    if (!options.texture.empty() && !readTexture(options.texture, texture, message)) {
        usageFault = false;
        return;
    }
    // glb and zip state their sizes in 32 bits
    const MeshView mesh = view();
    const std::uint64_t limit = std::numeric_limits<std::uint32_t>::max();
    if (format == Format::Glb && glbSizeBound(mesh, texture.size()) > limit)
        message = "the mesh is too large for one glb file (4 GiB); use gltf";
    if (format == Format::ThreeMf && threeMfSizeBound(mesh) > limit)
        message = "the mesh is too large for a 3mf file (4 GiB)";
}

MeshView ShapeExport::view() const
{
    const MeshArrays arrays = meshArrays(shape.mesh());
    return asBuilt ? MeshView::asBuilt(arrays) : MeshView::closed(arrays, layout);
}

bool ShapeExport::write(ByteSink& sink) const
{
    return writeMesh(format, view(), settings, texture, sink);
}

Exported exportMesh(const Options& options)
{
    const ShapeExport shape(options);
    Exported result;
    result.used = shape.used();
    result.warnings = shape.warnings();
    result.error = shape.error();
    if (!result.error.empty())
        return result;
    StringSink sink;
    shape.write(sink);
    result.bytes = std::move(sink.text);
    return result;
}

}  // namespace knotexport
