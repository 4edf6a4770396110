#include "Export.h"

#include "ByteSink.h"
#include "ClosedMesh.h"
#include "CurveBend.h"
#include "CurveFromFile.h"
#include "GltfWriter.h"
#include "MeshWriters.h"
#include "Parallel.h"
#include "Png.h"
#include "ThreeMfWriter.h"
#include "TorusKnotCurve.h"
#include "WriteMesh.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>

#include <sys/sysinfo.h>

namespace knotexport {

using namespace meshfiles;

namespace {

template <typename T>
T valueOr(const std::optional<Given<T>>& given, T fallback)
{
    return given ? given->value : fallback;
}

// The shapes raise small counts to their own minimums, which set the smallest mesh a count
// can give; the counts must be foreseen before the shape is built, to refuse what cannot fit.
constexpr int knotMinSectors = TrefoilKnot::kMinSectorCount;
constexpr int torusMinSectors = Torus::kMinSectorCount;
constexpr int knotMinSides = TrefoilKnot::kMinSideCount;
constexpr int torusMinSides = Torus::kMinSideCount;
// the shapes' constructor defaults, which they do not name
constexpr int defaultSectors = 90;
constexpr int defaultSides = 18;
// a torus knot's or a curve's: the samplers raise fewer sectors to 3
constexpr int curveMinSectors = 3;

bool isCurve(ShapeKind shape) { return shape == ShapeKind::TorusKnot || shape == ShapeKind::Curve; }

// Beyond this a knot's squared lengths (the frames' normalisation) overflow single
// precision: a knot of radius 1.5e19 already has infinite coordinates.
constexpr float largestSafeRadius = 1e18f;

// The mesh's counts as the shape will build them, from the options alone.
struct Counts {
    std::uint64_t sectors;
    std::uint64_t sides;
    std::uint64_t vertices;
    std::uint64_t triangles;
};

Counts countsFor(const Options& options)
{
    const bool knot = options.shape == ShapeKind::Knot;
    const bool curve = isCurve(options.shape);
    const auto sectors = static_cast<std::uint64_t>(
        curve ? std::max(valueOr(options.sectorCount, kDefaultCurveSampleCount), curveMinSectors)
              : std::max(valueOr(options.sectorCount, defaultSectors), knot ? knotMinSectors : torusMinSectors));
    const auto sides = static_cast<std::uint64_t>(
        std::max(valueOr(options.sideCount, defaultSides), knot || curve ? knotMinSides : torusMinSides));
    const bool smooth = options.smooth.value_or(options.shape == ShapeKind::Torus);
    const std::uint64_t vertices = smooth ? (sectors + 1) * (sides + 1) : 4 * sectors * sides;
    return {sectors, sides, vertices, 2 * sectors * sides};
}

std::string gigabytes(std::uint64_t bytes)
{
    const double value = static_cast<double>(bytes) / 1e9;
    char buffer[32];
    const auto result = value < 10 ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1)
                                   : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
    return std::string(buffer, result.ptr) + " GB";
}

std::string shortest(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void checkRadius(std::vector<std::string>& warnings, const char* name, const std::optional<Given<float>>& given,
                 float used)
{
    if (!given || given->value == used)
        return;
    const char* why = given->value > 0.0f ? " is not used" : " is not positive";
    warnings.push_back(std::string("--") + name + " " + given->text + why + "; using " + shortest(used));
}

void checkCount(std::vector<std::string>& warnings, const char* name, const std::optional<Given<int>>& given,
                int used)
{
    if (!given || given->value == used)
        return;
    const char* why = given->value < used ? " is below the minimum" : " is not used";
    warnings.push_back(std::string("--") + name + " " + given->text + why + "; using " + std::to_string(used));
}

template <typename Shape>
void readCommon(const Shape& shape, Parameters& used)
{
    used.majorRadius = shape.getMajorRadius();
    used.minorRadius = shape.getMinorRadius();
    used.sectorCount = shape.getSectorCount();
    used.sideCount = shape.getSideCount();
    used.smooth = shape.getSmooth();
    used.upAxis = shape.getUpAxis();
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

}  // namespace

std::string sizeError(const Options& options)
{
    const Counts counts = countsFor(options);
    // six indices a quad is the largest count of either build
    if (counts.sectors * counts.sides <= std::numeric_limits<std::uint32_t>::max() / 6)
        return {};
    return std::to_string(counts.sectors) + " sectors by " + std::to_string(counts.sides) +
           " sides is too large a mesh for 32-bit vertex numbers";
}

std::uint64_t memoryNeeded(const Options& options)
{
    const Counts counts = countsFor(options);
    const std::uint64_t quads = counts.sectors * counts.sides;
    // positions, normals, texture coordinates and the interleaved copy; triangle and edge indices
    const std::uint64_t arrays = 64 * counts.vertices + 40 * quads;
    // the arrays grow without reserving, so one that grows holds its old storage beside the new
    // for a moment; the file is streamed, a block at a time, and adds nothing of its size
    return (std::uint64_t{32} << 20) + arrays + arrays / 4;
}

std::string memoryError(const Options& options, std::optional<std::uint64_t> availableBytes)
{
    const std::uint64_t needed = memoryNeeded(options);
    if (!availableBytes || needed <= *availableBytes)
        return {};
    const Counts counts = countsFor(options);
    return std::to_string(counts.sectors) + " sectors by " + std::to_string(counts.sides) + " sides needs about " +
           gigabytes(needed) + " of memory, " + gigabytes(*availableBytes) + " available";
}

std::optional<std::uint64_t> memAvailable(std::string_view meminfo)
{
    constexpr std::string_view label = "MemAvailable:";
    std::size_t at = meminfo.find(label);
    // the label opens its line
    while (at != std::string_view::npos && at > 0 && meminfo[at - 1] != '\n')
        at = meminfo.find(label, at + 1);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = meminfo.substr(at + label.size());
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    std::uint64_t kilobytes = 0;
    const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), kilobytes);
    if (ec != std::errc() || std::string_view(ptr, rest.data() + rest.size()).substr(0, 3) != " kB" ||
        kilobytes > std::numeric_limits<std::uint64_t>::max() / 1024)
        return std::nullopt;
    return kilobytes * 1024;
}

std::optional<std::uint64_t> availableMemory()
{
    std::ifstream in("/proc/meminfo");
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    if (const std::optional<std::uint64_t> available = memAvailable(text))
        return available;
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return std::nullopt;
    return (static_cast<std::uint64_t>(info.freeram) + info.bufferram) * info.mem_unit;
}

namespace {

// the checks below read every vertex of a big mesh: one more thread for every so many
constexpr std::size_t kCheckedPerThread = 1 << 17;

template <typename Tube>
double strayOf(const Tube& knot)
{
    const std::vector<float>& v = knot.getVertices();
    const std::vector<float>& path = knot.getPathPoints();
    const std::size_t sides = static_cast<std::size_t>(knot.getSideCount());
    const bool smooth = knot.getSmooth();
    // the largest of a set is the same however it is split, so the ranges may end in any order
    std::mutex merging;
    double worst = 0.0;
    forEachRange(v.size() / 3, 0, kCheckedPerThread, kCheckedPerThread, [&](std::size_t from, std::size_t to) {
        double largest = 0.0;
        for (std::size_t k = from; k < to; ++k) {
            // smooth: rings of s + 1 vertices one after another; flat: four a quad, two on each ring
            const std::size_t ring = smooth ? k / (sides + 1) : (k / 4) / sides + (k % 4 >= 2 ? 1 : 0);
            if (3 * ring + 2 >= path.size()) {
                largest = std::numeric_limits<double>::infinity();
                break;
            }
            const double dx = double(v[3 * k]) - path[3 * ring];
            const double dy = double(v[3 * k + 1]) - path[3 * ring + 1];
            const double dz = double(v[3 * k + 2]) - path[3 * ring + 2];
            const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
            // a NaN counts as the worst, and stays so
            if (std::isnan(d)) {
                largest = std::numeric_limits<double>::infinity();
                break;
            }
            largest = std::max(largest, d);
        }
        const std::lock_guard lock(merging);
        worst = std::max(worst, largest);
    });
    return worst / knot.getTubeRadius();
}

}  // namespace

double ringStray(const TrefoilKnot& knot) { return strayOf(knot); }
double ringStray(const CurveTube& tube) { return strayOf(tube); }

std::vector<std::string> adjustmentWarnings(const Options& options, const Parameters& used)
{
    std::vector<std::string> warnings;
    if (used.shape != ShapeKind::Curve) {
        checkRadius(warnings, "major", options.majorRadius, used.majorRadius);
        checkRadius(warnings, "minor", options.minorRadius, used.minorRadius);
    }
    if (used.shape != ShapeKind::Torus)
        checkRadius(warnings, "tube", options.tubeRadius, used.tubeRadius);
    if (used.shape == ShapeKind::Knot)
        checkCount(warnings, "leaves", options.leafCount, used.leafCount);
    checkCount(warnings, "sectors", options.sectorCount, used.sectorCount);
    checkCount(warnings, "sides", options.sideCount, used.sideCount);
    return warnings;
}

// Far more leaves than the path has samples can fold a carried ring onto the
// chord, which sends coordinates to infinity; such a file would be useless.
template <class Shape>
bool meshIsFinite(const Shape& shape)
{
    auto finite = [](const std::vector<float>& values) {
        std::atomic<bool> allFinite{true};
        forEachRange(values.size(), 0, 3 * kCheckedPerThread, 3 * kCheckedPerThread,
                     [&](std::size_t from, std::size_t to) {
                         if (!std::all_of(values.begin() + static_cast<std::ptrdiff_t>(from),
                                          values.begin() + static_cast<std::ptrdiff_t>(to),
                                          [](float v) { return std::isfinite(v); }))
                             allFinite = false;
                     });
        return allFinite.load();
    };
    return finite(shape.getVertices()) && finite(shape.getNormals()) && finite(shape.getTexCoords());
}

const char* const foldFix = "; use more --sectors or --tube-mode transform";

std::string strayText(double stray)
{
    char buffer[32];
    const auto result = stray >= 1e6 ? std::to_chars(buffer, buffer + sizeof buffer, stray, std::chars_format::general, 3)
                                     : std::to_chars(buffer, buffer + sizeof buffer, stray, std::chars_format::fixed,
                                                     stray < 100 ? 1 : 0);
    return std::string(buffer, result.ptr);
}

// The given radius that is largest, as the one to blame for coordinates that overflow.
std::string overflowMessage(const Options& options)
{
    const std::pair<const char*, const std::optional<Given<float>>*> radii[] = {
        {"--major", &options.majorRadius}, {"--minor", &options.minorRadius}, {"--tube", &options.tubeRadius}};
    const char* name = nullptr;
    const Given<float>* largest = nullptr;
    for (const auto& [option, given] : radii)
        if (*given && (largest == nullptr || (*given)->value > largest->value)) {
            name = option;
            largest = &**given;
        }
    const std::string culprit = largest ? std::string(name) + " " + largest->text + " is too large: " : "";
    return culprit + "the mesh's coordinates overflow single precision";
}

// Why a tube (the knot's, a torus knot's, a curve's) is not fit to write, or empty. `largest`
// is its largest length (radius or coordinate), which tells an overflow from a fold.
template <typename Tube>
std::string tubeError(const Tube& tube, float largest, const Options& options)
{
    if (!meshIsFinite(tube)) {
        if (largest > largestSafeRadius)
            return overflowMessage(options);
        return std::string("the tube folds over itself: its ring points are not finite numbers") + foldFix;
    }
    if (const double stray = ringStray(tube); stray > maxRingStray)
        return "the tube folds over itself: ring points lie up to " + strayText(stray) +
               " tube radii from the path (at most " + strayText(maxRingStray) + ")" + foldFix;
    // round rings that still cross their neighbours: inside a bend tighter than the tube, in either mode
    if (const CurveBend bend = tightestBend(tube.getCurve().samples); bend.radius <= tube.getTubeRadius())
        return "the tube folds over itself: the path bends with a radius of " + strayText(bend.radius) +
               " at sample " + std::to_string(bend.sample) + ", within the tube's radius " +
               shortest(tube.getTubeRadius()) + "; use a thinner --tube or more --sectors";
    return {};
}

// The largest coordinate of a curve's samples.
float reach(const CurveTube& tube)
{
    float largest = 0.0f;
    for (const float v : tube.getCurve().samples)
        largest = std::max(largest, std::abs(v));
    return std::max(largest, tube.getTubeRadius());
}

std::string describe(const Parameters& used)
{
    const bool knot = used.shape == ShapeKind::Knot;
    const char* const names[] = {"knot", "torus", "torus-knot", "curve"};
    std::string text = names[static_cast<int>(used.shape)];
    if (used.shape == ShapeKind::TorusKnot)
        text += " p=" + std::to_string(used.p) + " q=" + std::to_string(used.q);
    if (used.shape != ShapeKind::Curve)
        text += " major=" + shortest(used.majorRadius) + " minor=" + shortest(used.minorRadius);
    if (used.shape != ShapeKind::Torus)
        text += " tube=" + shortest(used.tubeRadius);
    if (knot)
        text += " leaves=" + std::to_string(used.leafCount);
    text += " sectors=" + std::to_string(used.sectorCount) + " sides=" + std::to_string(used.sideCount);
    text += used.smooth ? " smooth" : " flat";
    text += std::string(" up=") + (used.upAxis == 1 ? "x" : used.upAxis == 2 ? "y" : "z");
    if (used.shape != ShapeKind::Torus)
        text += used.tubeMode == 1 ? " transform" : " project";
    return text;
}

ShapeExport::ShapeExport(const Options& options)
{
    parameters.shape = options.shape;
    format = resolvedFormat(options);
    asBuilt = options.asBuilt;
    const int upAxis = options.upAxis.value_or(3);
    MeshGrid grid;
    if (options.shape == ShapeKind::Knot) {
        const TrefoilKnot& built = knot.emplace(
            valueOr(options.majorRadius, 1.0f), valueOr(options.minorRadius, 0.5f), valueOr(options.tubeRadius, 0.2f),
            valueOr(options.leafCount, 3), valueOr(options.sectorCount, defaultSectors),
            valueOr(options.sideCount, defaultSides),
            options.smooth.value_or(false), upAxis, options.tubeMode.value_or(0));
        readCommon(built, parameters);
        parameters.tubeRadius = built.getTubeRadius();
        parameters.leafCount = built.getLeafCount();
        parameters.tubeMode = built.getTubeMode();
        grid = built.grid();
        message = tubeError(built, std::max({built.getMajorRadius(), built.getMinorRadius(), built.getTubeRadius()}),
                            options);
    } else if (isCurve(options.shape)) {
        const int sectors = valueOr(options.sectorCount, kDefaultCurveSampleCount);
        CurveResult curve;
        if (options.shape == ShapeKind::TorusKnot) {
            parameters.p = valueOr(options.p, kDefaultTorusKnotP);
            parameters.q = valueOr(options.q, kDefaultTorusKnotQ);
            parameters.majorRadius = positiveOr(valueOr(options.majorRadius, kDefaultTorusKnotMajorRadius),
                                                kDefaultTorusKnotMajorRadius);
            parameters.minorRadius = positiveOr(valueOr(options.minorRadius, kDefaultTorusKnotMinorRadius),
                                                kDefaultTorusKnotMinorRadius);
            curve = torusKnotCurve(parameters.p, parameters.q, parameters.majorRadius, parameters.minorRadius, sectors);
        } else {
            curve = curveFromFile(options.curveFile, sectors);
        }
        if (!curve.error.empty()) {
            message = curve.error;
            return;
        }
        const CurveTube& built = tube.emplace(std::move(curve.samples), valueOr(options.tubeRadius, CurveTube::kDefaultTubeRadius),
                                              valueOr(options.sideCount, defaultSides), options.smooth.value_or(false),
                                              upAxis, options.tubeMode.value_or(0));
        parameters.tubeRadius = built.getTubeRadius();
        parameters.sectorCount = built.getSectorCount();
        parameters.sideCount = built.getSideCount();
        parameters.smooth = built.getSmooth();
        parameters.upAxis = built.getUpAxis();
        parameters.tubeMode = built.getTubeMode();
        grid = built.grid();
        message = tubeError(built, reach(built), options);
    } else {
        const Torus& built = torus.emplace(valueOr(options.majorRadius, 1.0f), valueOr(options.minorRadius, 0.5f),
                                           valueOr(options.sectorCount, defaultSectors), valueOr(options.sideCount, defaultSides),
                                           options.smooth.value_or(true), upAxis);
        readCommon(built, parameters);
        grid = built.grid();
        if (!meshIsFinite(built))
            message = overflowMessage(options);
    }
    adjustments = adjustmentWarnings(options, parameters);
    if (!message.empty())
        return;

    settings.comment = "knot-export " + describe(parameters);
    const MeshArrays arrays = shapeArrays();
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

MeshArrays ShapeExport::shapeArrays() const
{
    return knot ? meshArrays(*knot) : tube ? meshArrays(*tube) : meshArrays(*torus);
}

MeshView ShapeExport::view() const
{
    const MeshArrays arrays = shapeArrays();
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
