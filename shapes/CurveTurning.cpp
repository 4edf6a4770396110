#include "CurveTurning.h"

#include "Parallel.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

namespace {

// an angle this close to a half turn is one: the spline's tangent there is below rounding
constexpr double kReversalSine = 1e-6;

// one more thread for every so many points, none below twice as many
constexpr std::size_t kPointsPerThread = 32768;
constexpr std::size_t kPointsPerPart = 8192;

// The loop's angle at point i, noting i when it turns back there.
double turnAt(std::span<const CurvePoint> loop, std::size_t i, std::vector<std::size_t>& reversals)
{
    const std::size_t m = loop.size();
    const CurvePoint& before = loop[i == 0 ? m - 1 : i - 1];
    const CurvePoint& here = loop[i];
    const CurvePoint& after = loop[i + 1 < m ? i + 1 : 0];
    double in[3], out[3];
    for (int k = 0; k < 3; ++k) {
        in[k] = double(here[k]) - before[k];
        out[k] = double(after[k]) - here[k];
    }
    const double cross[3] = {in[1] * out[2] - in[2] * out[1], in[2] * out[0] - in[0] * out[2],
                             in[0] * out[1] - in[1] * out[0]};
    const double sine = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
    const double cosine = in[0] * out[0] + in[1] * out[1] + in[2] * out[2];
    if (cosine < 0.0 && sine <= kReversalSine * std::sqrt((in[0] * in[0] + in[1] * in[1] + in[2] * in[2]) *
                                                          (out[0] * out[0] + out[1] * out[1] + out[2] * out[2])))
        reversals.push_back(i);
    // a dense file turns a little at each point, where three terms of the arc tangent's series
    // are as good as the call, at a fraction of its cost
    if (const double ratio = sine / cosine; cosine > 0.0 && ratio < 0.1)
        return ratio * (1.0 - ratio * ratio * (1.0 / 3.0 - ratio * ratio / 5.0));
    return std::atan2(sine, cosine);
}

} // namespace

CurveTurning curveTurning(std::span<const CurvePoint> loop)
{
    CurveTurning turning;
    const std::size_t m = loop.size();
    if (m < 3)
        return turning;
    // ranges in any order: their sums are added in the order of their starts, their reversals sorted
    std::map<std::size_t, double> sums;
    std::mutex merging;
    forEachRange(m, 0, kPointsPerThread, kPointsPerPart, [&](std::size_t from, std::size_t to) {
        double angles = 0.0;
        std::vector<std::size_t> reversals;
        for (std::size_t i = from; i < to; ++i)
            angles += turnAt(loop, i, reversals);
        const std::lock_guard lock(merging);
        sums[from] = angles;
        turning.reversals.insert(turning.reversals.end(), reversals.begin(), reversals.end());
    });
    std::sort(turning.reversals.begin(), turning.reversals.end());
    double angles = 0.0;
    for (const auto& [from, sum] : sums)
        angles += sum;
    turning.turns = angles / (2.0 * std::numbers::pi);
    return turning;
}
