/*
 * Turns a built shape into a mesh ready to stream, or into one line saying why it cannot be. The
 * constructor does the checking in a fixed order: the build error, soundness for the format,
 * warnings, the grid, scaling, the optional union, the texture, then the size limits. It stops
 * early once a message is set. Later steps read the mesh through view(), which depends on the
 * layout, scale and union state left by earlier ones, so the steps cannot be freely reordered.
 * write() then only hands the finished state to the format's writer.
 */
#include "MeshExport.h"

#include "ByteSink.h"
#include "ClosedMesh.h"
#include "FloatText.h"
#include "GltfWriter.h"
#include "MeshWriters.h"
#include "ShapeMeshFile.h"
#include "ShapeOptions.h"
#include "ThreeMfWriter.h"
#include "TubeSoundness.h"
#include "WriteMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace meshexport {

using namespace meshfiles;
using meshfiles::Format;
using shapeoptions::GivenOptions;

namespace {

// Silent unless the option was typed and the shape ended up with another value, so a changed
// default is not reported. The warning quotes the user's own text, not the parsed number.
void checkRadius(std::vector<std::string>& warnings, const GivenOptions& options, const char* name, float asked,
                 float used)
{
    const std::string* given = options.text(name);
    if (!given || asked == used)
        return;
    // With a tube of -1 replaced by 0.2 this reads "--tube -1 is not positive; using 0.2"; a
    // positive value that was replaced is reported as not used.
    const char* why = asked > 0.0f ? " is not used" : " is not positive";
    warnings.push_back(std::string("--") + name + " " + *given + why + "; using " + shortestFloatText(used));
}

void checkCount(std::vector<std::string>& warnings, const GivenOptions& options, const char* name, int asked, int used)
{
    const std::string* given = options.text(name);
    if (!given || asked == used)
        return;
    // Asking for 2 sides and getting 3 means a minimum was applied; getting fewer than asked, or a
    // NaN-free mismatch the other way, cannot be a minimum, so the wording changes.
    const char* why = asked < used ? " is below the minimum" : " is not used";
    warnings.push_back(std::string("--") + name + " " + *given + why + "; using " + std::to_string(used));
}

// The given radius that is largest, as the one to blame for coordinates that overflow.
std::string overflowMessage(const ExportOptions& options, const std::string& reason)
{
    // Without both the asked values and their typed text there is no option to name, so the plain
    // reason is returned.
    if (!options.asked || !options.given)
        return reason;
    const ShapeParameters& s = *options.asked;
    const GivenOptions& given = *options.given;
    const float major = s.kind == ShapeKind::Torus ? s.torus.majorRadius : s.kind == ShapeKind::TorusKnot ? s.torusKnot.majorRadius : s.knot.majorRadius;
    const float minor = s.kind == ShapeKind::Torus ? s.torus.minorRadius : s.kind == ShapeKind::TorusKnot ? s.torusKnot.minorRadius : s.knot.minorRadius;
    const TubeParameters* tube = s.tubeParameters();
    // A shape without tube parameters contributes 0 here, which matters only if the tube option
    // was typed.
    const std::pair<const char*, float> radii[] = {{"major", major}, {"minor", minor}, {"tube", tube ? tube->tubeRadius : 0.0f}};
    // While no name is set, the first radius given is taken whatever its value; later ones must be
    // strictly larger. With major 1e38, minor 3e38 and tube 0.1 all given, minor is blamed.
    const char* name = nullptr;
    float largest = 0.0f;
    for (const auto& [option, value] : radii)
        if (given.has(option) && (name == nullptr || value > largest)) {
            name = option;
            largest = value;
        }
    const std::string culprit = name ? std::string("--") + name + " " + *given.text(name) + " is too large: " : "";
    return culprit + reason;
}

// Why the positions times `scale` are no model of the shape, or empty: a coordinate that
// overflows, a factor that is no normal float (--size would miss its length), or a mesh so
// small that the subnormals' fixed step is coarser than the rounding of its largest
// coordinates, where distinct corners round together. 2^24 such steps are that rounding.
std::string scaleMessage(const ExportOptions& options, const MeshView& mesh, float scale)
{
    // Size is dereferenced when scale is absent, so callers must have at least one of the two set.
    const std::string given = options.scale ? "--scale " + options.scale->text : "--size " + options.size->text;
    const Bounds bounds = positionBounds(mesh, scale);
    for (int c = 0; c < 3; ++c)
        if (!std::isfinite(bounds.min[c]) || !std::isfinite(bounds.max[c]))
            return given + " is too large: the mesh's coordinates overflow single precision";
    // The smallest subnormal is 2^-149, so this limit is 2^-125, about 2.35e-38.
    constexpr float smallestExtent = std::numeric_limits<float>::denorm_min() * float(1 << 24);
    // Both comparisons are negated so that a NaN is refused too.
    if (!(scale >= std::numeric_limits<float>::min()) || !(bounds.largestExtent() >= smallestExtent))
        return given + " is too small: the mesh's points would run together in single precision";
    return {};
}

// Slicers and 3D printing take these as solids: a surface with no inside is no part to print.
bool holdsSolids(Format format) { return format == Format::Stl || format == Format::ThreeMf; }

// Why the built shape is not fit to write in `format`, or empty.
std::string unfitMessage(const TubeSoundness& soundness, Format format, const ExportOptions& options)
{
    // a ribbon has no inside to unite
    if (options.unite && soundness.fault == TubeFault::Ribbon)
        return shapeoptions::soundnessMessage(soundness);
    // Tested before writable(), which is not told the format and so cannot refuse a ribbon for the
    // solid formats alone.
    if (soundness.fault == TubeFault::Ribbon && holdsSolids(format))
        return soundness.reason + (format == Format::Stl ? " (stl" : " (3mf") + " files hold solids only)" +
               shapeoptions::fixAdvice(soundness.fix);
    if (soundness.writable())
        return {};
    if (soundness.fault == TubeFault::Overflow)
        return overflowMessage(options, soundness.reason);
    return shapeoptions::soundnessMessage(soundness);
}

}  // namespace

// Both parameter sets must be of the same kind: the switch follows the used kind but reads the
// same member of each.
std::vector<std::string> adjustmentWarnings(const ShapeParameters& asked, const GivenOptions& options,
                                            const ShapeParameters& used)
{
    std::vector<std::string> warnings;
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
    if (const TubeParameters* usedTube = used.tubeParameters()) {
        // Dereferenced without a test, relying on the asked shape having a tube whenever the used
        // one does.
        const TubeParameters& askedTube = *asked.tubeParameters();
        checkRadius(warnings, options, "tube", askedTube.tubeRadius, usedTube->tubeRadius);
        if (used.kind == ShapeKind::Knot)
            checkCount(warnings, options, "leaves", asked.knot.leafCount, used.knot.leafCount);
        checkCount(warnings, options, "sectors", askedTube.sectorCount, usedTube->sectorCount);
        checkCount(warnings, options, "sides", askedTube.sideCount, usedTube->sideCount);
    } else {
        // No tube parameters means a plain torus, which keeps its own sector and side counts.
        checkCount(warnings, options, "sectors", asked.torus.sectorCount, used.torus.sectorCount);
        checkCount(warnings, options, "sides", asked.torus.sideCount, used.torus.sideCount);
    }
    return warnings;
}

// usageFault starts true, so a branch clears it only where the values asked for are not to blame.
MeshExport::MeshExport(const BuiltShape& built, const ExportOptions& options) : shape(built)
{
    format = options.format;
    asBuilt = options.asBuilt;
    if (!shape.error().empty()) {
        message = shape.error();
        usageFault = !shape.outOfMemory();
        return;
    }
    const TubeSoundness soundness = shapeSoundness(shape);
    message = unfitMessage(soundness, format, options);
    if (options.asked && options.given)
        adjustments = adjustmentWarnings(*options.asked, *options.given, shape.used());
    static const GivenOptions none;
    for (std::string warning :
         {shapeoptions::sectorsWarning(shape), shapeoptions::curveTubeWarning(shape, options.given ? *options.given : none)})
        if (!warning.empty())
            shapeCautions.push_back(std::move(warning));
    // Returning only now lets a refused shape still report its adjusted values and cautions beside
    // the error.
    if (!message.empty())
        return;
    // With a union requested the crossing is resolved further down, so there is nothing to warn
    // of.
    if (soundness.fault == TubeFault::PassesThroughItself && !options.unite)
        adjustments.push_back(shapeoptions::soundnessMessage(soundness) + ", or --union writes it as one solid");
    if (soundness.fault == TubeFault::Ribbon)
        shapeCautions.push_back(shapeoptions::soundnessMessage(soundness));

    // every program's file names the values as knot-export would, so the same values give the same bytes
    settings.comment = "knot-export " + describeShape(shape.used()) + (options.unite ? " union" : "");
    const MeshGrid grid = shape.grid();
    const MeshArrays arrays = meshArrays(shape.mesh());
    // Closing the seams finds shared points through the grid, so its counts must match the arrays;
    // the as-built view never uses the grid.
    if (!asBuilt && (grid.vertexCount() != arrays.vertexCount() || grid.indexCount() != arrays.indices.size())) {
        message = "the shape's arrays do not follow its grid, so its seams cannot be joined; try --as-built";
        usageFault = false;
        return;
    }
    // Must be set before the first view() below, whose closed mesh is laid out by it.
    layout = grid;
    if (options.scale)
        settings.scale = options.scale->value;
    if (options.size) {
        const float extent = positionBounds(view(), 1.0f).largestExtent();
        // Divided in double: size 1e30 over extent 1e-10 gives 1e40, finite here though beyond
        // float. An ordinary case is size 100 over extent 2.5, a factor of 40.
        const double factor = static_cast<double>(options.size->value) / extent;
        if (!(extent > 0.0f) || !std::isfinite(factor) || !(factor > 0.0)) {
            message = "--size " + options.size->text + " cannot be reached from the shape's extent " + shortestFloatText(extent);
            return;
        }
        // a factor beyond float's range is caught below as the coordinates it makes
        settings.scale = factor > std::numeric_limits<float>::max() ? std::numeric_limits<float>::infinity()
                                                                     : static_cast<float>(factor);
    }
    if (options.scale || options.size) {
        message = scaleMessage(options, view(), settings.scale);
        if (!message.empty())
            return;
    }
    // Comes after the scale is settled, because the union is made from scaled positions, and
    // before the size limits, which must measure the united mesh.
    if (options.unite && !unite(options.unite))
        return;
    if (!options.texture.empty()) {
        bool notPng = false;
        if (!options.readTexture) {
            message = "cannot embed the texture '" + options.texture + "': this program reads no image files";
            usageFault = false;
            return;
        }
        if (!options.readTexture(options.texture, texture, message, notPng)) {
            // A file that is not a PNG is a wrong argument; any other read failure is not counted
            // as misuse.
            usageFault = notPng;
            return;
        }
    }
    // glb and zip state their sizes in 32 bits
    const MeshView mesh = view();
    // Only glb adds the texture's bytes to its bound.
    const std::uint64_t limit = std::numeric_limits<std::uint32_t>::max();
    if (format == Format::Glb && glbSizeBound(mesh, texture.size()) > limit)
        message = "the mesh is too large for one glb file (4 GiB); use gltf";
    if (format == Format::ThreeMf && threeMfSizeBound(mesh) > limit)
        message = "the mesh is too large for a 3mf file (4 GiB)";
}

// Relies on settings.scale being final. On failure united stays false, so view() keeps giving the
// original mesh.
bool MeshExport::unite(Uniter uniter)
{
    // the union is formed from the very positions and triangles that the closed mesh writes
    const MeshView closed = view();
    std::vector<float> positions;
    positions.reserve(3 * closed.positionCount());
    for (std::size_t p = 0; p < closed.positionCount(); ++p)
        positions.insert(positions.end(), closed.position(p), closed.position(p) + 3);
    std::vector<std::uint32_t> triangles;
    triangles.reserve(closed.arrays().indices.size());
    for (const std::uint32_t vertex : closed.arrays().indices)
        triangles.push_back(closed.positionOf(vertex));
    // The uniter leaves its reason in message, which is then prefixed.
    if (!uniter(positions, triangles, settings.scale, solid, message)) {
        message = "cannot unite the tube with itself: " + message;
        usageFault = false;
        return false;
    }
    // The solid's positions are already scaled; keeping a factor of 10 would enlarge them 100
    // times in all.
    settings.scale = 1.0f;
    // Two zeros per vertex keep this array in step with the positions: 12 position floats are 4
    // vertices, hence 8 zeros.
    noTexCoords.assign(2 * (solid.positions.size() / 3), 0.0f);
    united = true;
    return true;
}

MeshView MeshExport::view() const
{
    // The union has its own triangles and no grid, so it is viewed as built even when closing was
    // asked for.
    if (united)
        return MeshView::asBuilt({solid.positions, solid.normals, noTexCoords, solid.triangles});
    const MeshArrays arrays = meshArrays(shape.mesh());
    return asBuilt ? MeshView::asBuilt(arrays) : MeshView::closed(arrays, layout);
}

// Changes no member, and an empty texture is passed on as zero bytes.
bool MeshExport::write(ByteSink& sink) const
{
    return writeMesh(format, view(), settings, {reinterpret_cast<const char*>(texture.data()), texture.size()}, sink);
}

}  // namespace meshexport
