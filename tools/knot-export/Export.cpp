#include "Export.h"

#include "MeshWriters.h"
#include "Torus.h"
#include "TrefoilKnot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>

#include <sys/sysinfo.h>

namespace knotexport {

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
    const auto sectors = static_cast<std::uint64_t>(
        std::max(valueOr(options.sectorCount, defaultSectors), knot ? knotMinSectors : torusMinSectors));
    const auto sides = static_cast<std::uint64_t>(
        std::max(valueOr(options.sideCount, defaultSides), knot ? knotMinSides : torusMinSides));
    const bool smooth = options.smooth.value_or(!knot);
    const std::uint64_t vertices = smooth ? (sectors + 1) * (sides + 1) : 4 * sectors * sides;
    return {sectors, sides, vertices, 2 * sectors * sides};
}

std::uint64_t decimalDigits(std::uint64_t value)
{
    std::uint64_t digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

// The encoded file's size, at most: 9 significant digits take up to 15 characters a float.
std::uint64_t fileBytes(const Counts& counts, Format format)
{
    const std::uint64_t index = decimalDigits(counts.vertices);
    switch (format) {
    case Format::Ply: return 1024 + 32 * counts.vertices + 13 * counts.triangles;
    case Format::PlyAscii: return 1024 + 8 * 16 * counts.vertices + (3 * (index + 1) + 2) * counts.triangles;
    case Format::Stl: return 84 + 50 * counts.triangles;
    case Format::Obj: break;
    }
    return 1024 + 8 * 16 * counts.vertices + (3 * (3 * index + 3) + 2) * counts.triangles;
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

std::string encode(const IndexedMesh& mesh, Format format, const std::string& comment)
{
    const MeshArrays arrays = meshArrays(mesh);
    switch (format) {
    case Format::Ply: return writePly(arrays, comment, true);
    case Format::PlyAscii: return writePly(arrays, comment, false);
    case Format::Stl: return writeStl(arrays, comment);
    default: return writeObj(arrays, comment);
    }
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
    return (std::uint64_t{32} << 20) + arrays + 2 * fileBytes(counts, resolvedFormat(options));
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

double ringStray(const TrefoilKnot& knot)
{
    const std::vector<float>& v = knot.getVertices();
    const std::vector<float>& path = knot.getPathPoints();
    const std::size_t sides = static_cast<std::size_t>(knot.getSideCount());
    double worst = 0.0;
    for (std::size_t k = 0; 3 * k + 2 < v.size(); ++k) {
        // smooth: rings of s + 1 vertices one after another; flat: four a quad, two on each ring
        const std::size_t ring = knot.getSmooth() ? k / (sides + 1) : (k / 4) / sides + (k % 4 >= 2 ? 1 : 0);
        if (3 * ring + 2 >= path.size())
            return std::numeric_limits<double>::infinity();
        const double dx = double(v[3 * k]) - path[3 * ring];
        const double dy = double(v[3 * k + 1]) - path[3 * ring + 1];
        const double dz = double(v[3 * k + 2]) - path[3 * ring + 2];
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        // written so that a NaN counts as the worst
        if (!(d <= worst))
            worst = d;
    }
    return worst / knot.getTubeRadius();
}

std::vector<std::string> adjustmentWarnings(const Options& options, const Parameters& used)
{
    std::vector<std::string> warnings;
    checkRadius(warnings, "major", options.majorRadius, used.majorRadius);
    checkRadius(warnings, "minor", options.minorRadius, used.minorRadius);
    if (used.shape == ShapeKind::Knot) {
        checkRadius(warnings, "tube", options.tubeRadius, used.tubeRadius);
        checkCount(warnings, "leaves", options.leafCount, used.leafCount);
    }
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
        return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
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

// Why a knot is not fit to write, or empty.
std::string knotError(const TrefoilKnot& knot, const Options& options)
{
    if (!meshIsFinite(knot)) {
        const float largest = std::max({knot.getMajorRadius(), knot.getMinorRadius(), knot.getTubeRadius()});
        if (largest > largestSafeRadius)
            return overflowMessage(options);
        return std::string("the tube folds over itself: its ring points are not finite numbers") + foldFix;
    }
    if (const double stray = ringStray(knot); stray > maxRingStray)
        return "the tube folds over itself: ring points lie up to " + strayText(stray) +
               " tube radii from the path (at most " + strayText(maxRingStray) + ")" + foldFix;
    return {};
}

std::string describe(const Parameters& used)
{
    const bool knot = used.shape == ShapeKind::Knot;
    std::string text = knot ? "knot" : "torus";
    text += " major=" + shortest(used.majorRadius) + " minor=" + shortest(used.minorRadius);
    if (knot)
        text += " tube=" + shortest(used.tubeRadius) + " leaves=" + std::to_string(used.leafCount);
    text += " sectors=" + std::to_string(used.sectorCount) + " sides=" + std::to_string(used.sideCount);
    text += used.smooth ? " smooth" : " flat";
    text += std::string(" up=") + (used.upAxis == 1 ? "x" : used.upAxis == 2 ? "y" : "z");
    if (knot)
        text += used.tubeMode == 1 ? " transform" : " project";
    return text;
}

Exported exportMesh(const Options& options)
{
    Exported result;
    Parameters& used = result.used;
    used.shape = options.shape;
    const Format format = resolvedFormat(options);
    const int upAxis = options.upAxis.value_or(3);
    if (options.shape == ShapeKind::Knot) {
        const TrefoilKnot knot(valueOr(options.majorRadius, 1.0f), valueOr(options.minorRadius, 0.5f),
                               valueOr(options.tubeRadius, 0.2f), valueOr(options.leafCount, 3),
                               valueOr(options.sectorCount, defaultSectors),
                               valueOr(options.sideCount, defaultSides), options.smooth.value_or(false), upAxis,
                               options.tubeMode.value_or(0));
        readCommon(knot, used);
        used.tubeRadius = knot.getTubeRadius();
        used.leafCount = knot.getLeafCount();
        used.tubeMode = knot.getTubeMode();
        if (std::string error = knotError(knot, options); !error.empty()) {
            result.error = std::move(error);
            return result;
        }
        result.bytes = encode(knot, format, "knot-export " + describe(used));
    } else {
        const Torus torus(valueOr(options.majorRadius, 1.0f), valueOr(options.minorRadius, 0.5f),
                          valueOr(options.sectorCount, defaultSectors), valueOr(options.sideCount, defaultSides),
                          options.smooth.value_or(true), upAxis);
        readCommon(torus, used);
        if (!meshIsFinite(torus)) {
            result.error = overflowMessage(options);
            return result;
        }
        result.bytes = encode(torus, format, "knot-export " + describe(used));
    }
    result.warnings = adjustmentWarnings(options, used);
    return result;
}

}  // namespace knotexport
