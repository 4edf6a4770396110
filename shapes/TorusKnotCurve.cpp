#include "TorusKnotCurve.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace {

CurvePoint rounded(const std::array<double, 3>& v)
{
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

std::array<double, 3> unit(const std::array<double, 3>& v)
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // the derivative of a torus knot never vanishes (its z part and its turn about the axis
    // cannot both be zero), but radii of zero would make it so: keep such a vector as it is
    if (length == 0.0)
        return v;
    return {v[0] / length, v[1] / length, v[2] / length};
}

// The knot's first and second derivatives at t, for its bend.
CurveDerivatives torusKnotDerivatives(int p, int q, double majorRadius, double minorRadius, double t)
{
    const TorusKnotPoint at = torusKnotAt(p, q, majorRadius, minorRadius, t);
    const double pt = p * t, qt = q * t;
    const double cp = std::cos(pt), sp = std::sin(pt), cq = std::cos(qt), sq = std::sin(qt);
    const double distance = majorRadius + minorRadius * cq, outward = -minorRadius * q * sq;
    const double outwardRate = -minorRadius * q * q * cq;
    const double P = p;
    return {at.derivative,
            {outwardRate * cp - 2.0 * outward * P * sp - distance * P * P * cp,
             outwardRate * sp + 2.0 * outward * P * cp - distance * P * P * sp, -minorRadius * q * q * sq}};
}

// the bend is looked for at this many steps for each of the knot's fastest waves, and at no
// fewer than its samples; a knot of millions of turns is looked at no closer than this
constexpr std::size_t kBendStepsPerTurn = 32;
constexpr std::size_t kMostBendSteps = std::size_t{1} << 22;

std::string knotName(int p, int q) { return "T(" + std::to_string(p) + ", " + std::to_string(q) + ")"; }

} // namespace

TorusKnotPoint torusKnotAt(int p, int q, double majorRadius, double minorRadius, double t)
{
    const double pt = p * t, qt = q * t;
    const double cp = std::cos(pt), sp = std::sin(pt), cq = std::cos(qt), sq = std::sin(qt);
    const double distance = majorRadius + minorRadius * cq;  // from the Z axis
    const double outward = -minorRadius * q * sq;            // d(distance)/dt
    return {{distance * cp, distance * sp, minorRadius * sq},
            {outward * cp - distance * p * sp, outward * sp + distance * p * cp, minorRadius * q * cq}};
}

std::string torusKnotError(int p, int q)
{
    if (p < 1 || q < 1)
        return "torus knot " + knotName(p, q) + ": p and q must be at least 1";
    const int common = std::gcd(p, q);
    if (common != 1)
        return "torus knot " + knotName(p, q) + ": p and q must be coprime (both are divisible by " +
               std::to_string(common) + "; this would be a link of " + std::to_string(common) + " curves)";
    return {};
}

CurveResult torusKnotCurve(int p, int q, float majorRadius, float minorRadius, int sampleCount)
{
    CurveResult result;
    result.error = torusKnotError(p, q);
    if (!result.error.empty())
        return result;
    const int n = std::max(sampleCount, kMinCurveSampleCount);
    auto& samples = result.samples;
    samples.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * std::numbers::pi * i / n;
        const TorusKnotPoint at = torusKnotAt(p, q, majorRadius, minorRadius, t);
        samples.append(rounded(at.position), rounded(unit(at.derivative)));
    }
    samples.close();
    // its fastest wave, cos((p + q) t), sets how closely it must be looked at and sampled
    const double turns = static_cast<double>(p) + q;
    samples.turns = turns;
    const std::size_t steps = std::max<std::size_t>(
        static_cast<std::size_t>(n), static_cast<std::size_t>(std::min(kBendStepsPerTurn * turns, double(kMostBendSteps))));
    samples.ownBend = tightestBendOf(
        [&](double t) { return torusKnotDerivatives(p, q, majorRadius, minorRadius, t); }, steps,
        static_cast<std::size_t>(n));
    return result;
}

CurveResult torusKnotCurve(const TorusKnotParameters& parameters, TorusKnotParameters* used)
{
    TorusKnotParameters made = parameters;
    made.majorRadius = positiveOr(parameters.majorRadius, TorusKnotParameters::kDefaultMajorRadius);
    made.minorRadius = positiveOr(parameters.minorRadius, TorusKnotParameters::kDefaultMinorRadius);
    made.tube.sectorCount = std::max(parameters.tube.sectorCount, kMinCurveSampleCount);
    if (used)
        *used = made;
    return torusKnotCurve(made.p, made.q, made.majorRadius, made.minorRadius, parameters.tube.sectorCount);
}
