#include "TubeSoundness.h"

#include "BuiltShape.h"
#include "CurveBend.h"
#include "FiniteFloats.h"
#include "FloatText.h"
#include "Parallel.h"
#include "StandardLibraryFallbacks.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// the checks below read every vertex of a big mesh: one more thread for every so many
constexpr std::size_t kCheckedPerThread = 1 << 17;

// The largest squared distance of `count` vertices from one path point, kept in `largest`:
// a NaN, once met, stays (no comparison replaces it), so that it counts as the worst.
inline void widenBy(const float* vertices, std::size_t count, const float* centre, double& largest)
{
    for (std::size_t k = 0; k < count; ++k) {
        const double dx = double(vertices[3 * k]) - centre[0];
        const double dy = double(vertices[3 * k + 1]) - centre[1];
        const double dz = double(vertices[3 * k + 2]) - centre[2];
        const double d2 = dx * dx + dy * dy + dz * dz;
        if (!(d2 <= largest) && largest == largest)
            largest = d2;
    }
}

template <typename Tube>
double ringRadiusOf(const Tube& tube)
{
    const std::vector<float>& v = tube.getVertices();
    const std::vector<float>& path = tube.getPathPoints();
    const std::size_t vertexCount = v.size() / 3;
    const std::size_t sides = static_cast<std::size_t>(std::max(tube.getSideCount(), 1));
    const bool smooth = tube.getSmooth();
    // smooth: rings of s + 1 vertices one after another; flat: a row of s quads of four
    // vertices, two on its ring and two on the next. Walked row by row, so that no vertex
    // costs a division.
    const std::size_t perRow = smooth ? sides + 1 : 4 * sides;
    const std::size_t rows = (vertexCount + perRow - 1) / perRow;
    if (rows == 0)
        return 0.0;
    const std::size_t lastRing = rows - 1 + (smooth ? 0 : 1);
    if (3 * lastRing + 2 >= path.size())
        return std::numeric_limits<double>::infinity();
    // the largest of a set is the same however it is split, so the ranges may end in any order
    std::mutex merging;
    double worst = 0.0;
    const std::size_t rowsPerThread = std::max<std::size_t>(kCheckedPerThread / perRow, 1);
    forEachRange(rows, 0, rowsPerThread, rowsPerThread, [&](std::size_t from, std::size_t to) {
        double largest = 0.0;
        for (std::size_t row = from; row < to; ++row) {
            const std::size_t first = row * perRow;
            const std::size_t count = std::min(perRow, vertexCount - first);
            const float* centre = &path[3 * row];
            if (smooth) {
                widenBy(&v[3 * first], count, centre, largest);
                continue;
            }
            for (std::size_t corner = 0; corner < count; corner += 4) {
                widenBy(&v[3 * (first + corner)], std::min<std::size_t>(2, count - corner), centre, largest);
                if (corner + 2 < count)
                    widenBy(&v[3 * (first + corner + 2)], std::min<std::size_t>(2, count - corner - 2), centre + 3,
                            largest);
            }
        }
        const std::lock_guard lock(merging);
        worst = largest != largest || worst != worst ? std::numeric_limits<double>::quiet_NaN()
                                                     : std::max(worst, largest);
    });
    // a NaN counts as the worst
    if (worst != worst)
        return std::numeric_limits<double>::infinity();
    // the square root of the largest square is the largest root: sqrt is monotone and exact to the half unit
    return std::sqrt(worst) / tube.getTubeRadius();
}

// Far more leaves than the path has samples can fold a carried ring onto the
// chord, which sends coordinates to infinity.
bool meshIsFinite(const IndexedMesh& shape)
{
    auto finite = [](const std::vector<float>& values) {
        std::atomic<bool> finite{true};
        forEachRange(values.size(), 0, 3 * kCheckedPerThread, 3 * kCheckedPerThread,
                     [&](std::size_t from, std::size_t to) {
                         if (!allFinite(std::span(values).subspan(from, to - from)))
                             finite = false;
                     });
        return finite.load();
    };
    return finite(shape.getVertices()) && finite(shape.getNormals()) && finite(shape.getTexCoords());
}

// Lengths in tube radii and bend radii as the messages give them: one decimal, none from 100 on.
std::string lengthText(double value)
{
    char buffer[32];
    const auto result = value >= 1e6 ? portable::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 3)
                                     : portable::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                                     value < 100 ? 1 : 0);
    return std::string(buffer, result.ptr);
}

// Distances between strands in 3 significant digits: they matter at the size of the tube.
int decimalsForThreeDigits(double value)
{
    return value > 0.0 && std::isfinite(value) ? std::clamp(2 - static_cast<int>(std::floor(std::log10(value))), 0, 40) : 0;
}

std::string figure(double value)
{
    char buffer[64];
    const auto result =
        portable::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimalsForThreeDigits(value));
    return std::string(buffer, result.ptr);
}

TubeSoundness passesThroughItself(const PathClearance& clearance, float tubeRadius)
{
    return {TubeFault::PassesThroughItself,
                         "the tube passes through itself: parts of its path come within " + figure(clearance.closest) +
                             " of each other (near samples " + std::to_string(clearance.first) + " and " +
                             std::to_string(clearance.second) + "), less than the tube's thickness " +
                             shortestFloatText(2.0f * tubeRadius),
            TubeFix::ClearingTube, 0.0f, clearance};
}

// Two significant digits, rounded down, and strictly below `radius`: a tube that fits the bend.
float roundRadiusBelow(double radius)
{
    if (!(radius > 0.0) || !std::isfinite(radius))
        return 0.0f;
    const double unit = std::pow(10.0, std::floor(std::log10(radius)) - 1.0);
    double below = std::floor(radius / unit) * unit;
    if (below >= radius)
        below -= unit;
    // a float of the figure may round up past the bend
    float fits = static_cast<float>(below);
    while (fits > 0.0f && static_cast<double>(fits) >= radius)
        fits = std::nextafter(fits, 0.0f);
    return fits;
}

std::optional<CurveBend> ownBend(const TrefoilKnot& knot) { return knot.pathBend(); }
std::optional<CurveBend> ownBend(const CurveTube& tube) { return tube.getSamples().ownBend; }

TubeSoundness overflow()
{
    return {TubeFault::Overflow, "the mesh's coordinates overflow single precision", TubeFix::SmallerRadii};
}

// `largest` is the tube's largest length (radius or coordinate), which tells an overflow from a fold.
template <typename Tube>
TubeSoundness soundness(const Tube& tube, float largest)
{
    if (!meshIsFinite(tube)) {
        if (largest > kLargestSafeLength)
            return overflow();
        return {TubeFault::NotFinite, "the tube folds over itself: its ring points are not finite numbers",
                TubeFix::MoreSectorsOrTransform};
    }
    if (const double stray = largestRingRadius(tube); stray > kMaxRingRadius)
        return {TubeFault::RingsOffPath,
                "the tube folds over itself: ring points lie up to " + lengthText(stray) +
                    " tube radii from the path (at most " + lengthText(kMaxRingRadius) + ")",
                TubeFix::MoreSectorsOrTransform};
    // round rings that still cross their neighbours: inside a bend tighter than the tube, in either mode;
    // the curve's own first, which more samples cannot mend, then the one its samples make
    const auto tight = [&tube](const CurveBend& bend, TubeFix fix) {
        return TubeSoundness{TubeFault::TightBend,
                             "the tube folds over itself: the path bends with a radius of " + lengthText(bend.radius) +
                                 " at sample " + std::to_string(bend.sample) + ", within the tube's radius " +
                                 shortestFloatText(tube.getTubeRadius()),
                             fix, fix == TubeFix::ThinnerTube ? roundRadiusBelow(bend.radius) : 0.0f};
    };
    if (const std::optional<CurveBend> own = ownBend(tube); own && own->radius <= tube.getTubeRadius())
        return tight(*own, TubeFix::ThinnerTube);
    if (const CurveBend bend = tightestBend(tube.getCurve().samples); bend.radius <= tube.getTubeRadius())
        return tight(bend, TubeFix::ThinnerTubeOrMoreSectors);
    if (tube.getSideCount() < 3)
        return {TubeFault::Ribbon, "the tube has two sides: it is a flat ribbon with no inside, not a solid",
                TubeFix::MoreSides};
    if (PathClearance clearance = pathClearance(tube.getCurve().samples, tube.getTubeRadius()); !clearance.clears()) {
        // a thinner tube must not fold in the path's bends either
        const double bend = tightestBend(tube.getCurve().samples).radius;
        clearance.clearingRadius = std::min(clearance.clearingRadius, std::nextafter(bend, 0.0));
        return passesThroughItself(clearance, tube.getTubeRadius());
    }
    return {};
}

}  // namespace

std::string clearingRadiusText(const PathClearance& clearance)
{
    const double radius = clearance.clearingRadius;
    const int decimals = decimalsForThreeDigits(radius);
    const double step = std::pow(10.0, -decimals);
    return figure(std::floor(radius / step) * step);
}

double largestRingRadius(const TrefoilKnot& knot) { return ringRadiusOf(knot); }
double largestRingRadius(const CurveTube& tube) { return ringRadiusOf(tube); }

TubeSoundness tubeSoundness(const TrefoilKnot& knot)
{
    return soundness(knot, std::max({knot.getMajorRadius(), knot.getMinorRadius(), knot.getTubeRadius()}));
}

TubeSoundness tubeSoundness(const CurveTube& tube)
{
    float largest = 0.0f;
    for (const float v : tube.getCurve().samples)
        largest = std::max(largest, std::abs(v));
    return soundness(tube, std::max(largest, tube.getTubeRadius()));
}

TubeSoundness torusSoundness(const Torus& torus)
{
    return meshIsFinite(torus) ? TubeSoundness{} : overflow();
}

TubeSoundness shapeSoundness(const BuiltShape& shape)
{
    if (const TrefoilKnot* knot = shape.knot())
        return tubeSoundness(*knot);
    if (const CurveTube* tube = shape.curveTube())
        return tubeSoundness(*tube);
    if (const Torus* torus = shape.torus())
        return torusSoundness(*torus);
    return {};
}
