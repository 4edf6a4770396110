#include "TubeSoundness.h"

#include "BuiltShape.h"
#include "CurveBend.h"
#include "Parallel.h"
#include "StandardLibraryFallbacks.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>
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

std::string shortest(float value)
{
    char buffer[32];
    const auto result = portable::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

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
    // round rings that still cross their neighbours: inside a bend tighter than the tube, in either mode
    if (const CurveBend bend = tightestBend(tube.getCurve().samples); bend.radius <= tube.getTubeRadius())
        return {TubeFault::TightBend,
                "the tube folds over itself: the path bends with a radius of " + lengthText(bend.radius) +
                    " at sample " + std::to_string(bend.sample) + ", within the tube's radius " +
                    shortest(tube.getTubeRadius()),
                TubeFix::ThinnerTubeOrMoreSectors};
    if (tube.getSideCount() < 3)
        return {TubeFault::Ribbon, "the tube has two sides: it is a flat ribbon with no inside, not a solid",
                TubeFix::MoreSides};
    return {};
}

}  // namespace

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
