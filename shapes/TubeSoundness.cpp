#include "TubeSoundness.h"

#include "BuiltShape.h"
#include "CurveBend.h"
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

template <typename Tube>
double ringRadiusOf(const Tube& tube)
{
    const std::vector<float>& v = tube.getVertices();
    const std::vector<float>& path = tube.getPathPoints();
    const std::size_t sides = static_cast<std::size_t>(tube.getSideCount());
    const bool smooth = tube.getSmooth();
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
    return worst / tube.getTubeRadius();
}

// Far more leaves than the path has samples can fold a carried ring onto the
// chord, which sends coordinates to infinity.
bool meshIsFinite(const IndexedMesh& shape)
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
