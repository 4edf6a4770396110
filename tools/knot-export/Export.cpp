#include "Export.h"

#include "MeshWriters.h"
#include "Torus.h"
#include "TrefoilKnot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace knotexport {

namespace {

// the shapes' own lower limits, which set the smallest mesh a count can give
constexpr int knotMinSectors = 18;
constexpr int torusMinSectors = 3;
constexpr int minSides = 2;

std::string shortest(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

template <typename T>
T valueOr(const std::optional<Given<T>>& given, T fallback)
{
    return given ? given->value : fallback;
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
    const bool knot = options.shape == ShapeKind::Knot;
    const std::int64_t sectors = std::max(valueOr(options.sectorCount, 90), knot ? knotMinSectors : torusMinSectors);
    const std::int64_t sides = std::max(valueOr(options.sideCount, 18), minSides);
    // six indices a quad is the largest count of either build
    if (sectors * sides <= std::numeric_limits<std::uint32_t>::max() / 6)
        return {};
    return std::to_string(sectors) + " sectors by " + std::to_string(sides) +
           " sides is too large a mesh for 32-bit vertex numbers";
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

const char* const nonFiniteMessage =
    "the mesh has coordinates that are not finite numbers (too many leaves for the sectors; "
    "try more --sectors, fewer --leaves or --tube-mode transform)";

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
                               valueOr(options.sectorCount, 90), valueOr(options.sideCount, 18),
                               options.smooth.value_or(false), upAxis, options.tubeMode.value_or(0));
        readCommon(knot, used);
        used.tubeRadius = knot.getTubeRadius();
        used.leafCount = knot.getLeafCount();
        used.tubeMode = knot.getTubeMode();
        if (!meshIsFinite(knot)) {
            result.error = nonFiniteMessage;
            return result;
        }
        result.bytes = encode(knot, format, "knot-export " + describe(used));
    } else {
        const Torus torus(valueOr(options.majorRadius, 1.0f), valueOr(options.minorRadius, 0.5f),
                          valueOr(options.sectorCount, 90), valueOr(options.sideCount, 18),
                          options.smooth.value_or(true), upAxis);
        readCommon(torus, used);
        if (!meshIsFinite(torus)) {
            result.error = nonFiniteMessage;
            return result;
        }
        result.bytes = encode(torus, format, "knot-export " + describe(used));
    }
    result.warnings = adjustmentWarnings(options, used);
    return result;
}

}  // namespace knotexport
