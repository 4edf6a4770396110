#include "CurveBend.h"

#include "Vector3.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using vec3::at;
using vec3::cross;
using vec3::dot;
using vec3::length;
using vec3::sub;

using Vec = BendVector;


constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Radius of the circle through a, b, c: the product of the sides over twice the parallelogram's area.
// On one line it is straight when b lies between a and c, and turns back on itself when it does not.
double circumradius(const Vec& a, const Vec& b, const Vec& c)
{
    const Vec ab = sub(b, a), bc = sub(c, b), ac = sub(c, a);
    const double area = length(cross(ab, bc));
    if (area == 0.0)
        return dot(ab, bc) > 0.0 ? kInfinity : 0.0;
    return length(ab) * length(bc) * length(ac) / (2.0 * area);
}

// A float sample is off by up to half a unit in the last place of its largest coordinate; three
// samples closer than this share of that coordinate would read that rounding, not their bend, as
// a circle (its sagitta, chord^2 / 8 radius, must stand a thousand roundings above it even for a
// bend as wide as the curve)
const double kChordOverScale = std::sqrt(8.0 * 1000.0 * std::ldexp(1.0, -24));

} // namespace

double bendRadius(const Vec& first, const Vec& second)
{
    const double speed = length(first);
    if (speed == 0.0)
        return 0.0;
    const double turn = length(cross(first, second));
    if (turn == 0.0)
        return kInfinity;
    return speed * speed * speed / turn;
}

CurveBend tightestBendOf(const std::function<CurveDerivatives(double)>& curve, std::size_t scan,
                         std::size_t sampleCount)
{
    constexpr double kFullTurn = 2.0 * std::numbers::pi;
    const std::size_t steps = std::max<std::size_t>(scan, 64);
    const auto radiusAt = [&curve](double t) {
        const CurveDerivatives d = curve(t);
        return bendRadius(d.first, d.second);
    };
    double best = kInfinity, bestT = 0.0;
    for (std::size_t k = 0; k < steps; ++k) {
        const double t = kFullTurn * static_cast<double>(k) / static_cast<double>(steps);
        // of equal bends (a knot repeats its own) the first, whatever the rounding says
        if (const double radius = radiusAt(t); radius < best * (1.0 - 1e-9)) {
            best = radius;
            bestT = t;
        }
    }
    if (best == kInfinity)
        return {};
    // golden section between the neighbouring steps: the radius has one low point there once the
    // steps are finer than the curve's wiggles
    const double step = kFullTurn / static_cast<double>(steps);
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    double low = bestT - step, high = bestT + step;
    double left = high - ratio * (high - low), right = low + ratio * (high - low);
    double atLeft = radiusAt(left), atRight = radiusAt(right);
    for (int iteration = 0; iteration < 60 && high - low > 1e-12 * kFullTurn; ++iteration) {
        if (atLeft < atRight) {
            high = right;
            right = left;
            atRight = atLeft;
            left = high - ratio * (high - low);
            atLeft = radiusAt(left);
        } else {
            low = left;
            left = right;
            atLeft = atRight;
            right = low + ratio * (high - low);
            atRight = radiusAt(right);
        }
    }
    if (std::min(atLeft, atRight) < best) {
        best = std::min(atLeft, atRight);
        bestT = atLeft < atRight ? left : right;
    }
    const double turns = bestT / kFullTurn - std::floor(bestT / kFullTurn);
    const std::size_t n = std::max<std::size_t>(sampleCount, 1);
    return {best, static_cast<std::size_t>(std::llround(turns * static_cast<double>(n))) % n};
}

CurveBend tightestBend(std::span<const float> samples)
{
    CurveBend tightest;
    if (samples.size() < 12)
        return tightest;
    // the last sample repeats the first, so the loop has n distinct ones
    const std::size_t n = samples.size() / 3 - 1;
    float scale = 0.0f;
    for (const float v : samples)
        scale = std::max(scale, std::abs(v));
    const double shortest = kChordOverScale * scale;
    const std::size_t widest = std::max<std::size_t>(n / 4, 1);
    const auto wrapped = [n](std::size_t i, std::size_t k, bool ahead) { return ahead ? (i + k) % n : (i + n - k % n) % n; };
    for (std::size_t i = 0; i < n; ++i) {
        const Vec middle = at(samples, i);
        // the fewest samples either way whose chords stand above the rounding
        const auto chord = [&](std::size_t k, bool ahead) { return length(sub(at(samples, wrapped(i, k, ahead)), middle)); };
        const double step = std::min(chord(1, true), chord(1, false));
        std::size_t span = 1;
        if (step > 0.0 && step < shortest)
            span = static_cast<std::size_t>(std::min(std::ceil(shortest / step), static_cast<double>(widest)));
        while (span < widest && (chord(span, true) < shortest || chord(span, false) < shortest))
            span = std::min(widest, 2 * span);
        const double radius = circumradius(at(samples, wrapped(i, span, false)), middle, at(samples, wrapped(i, span, true)));
        if (radius < tightest.radius)
            tightest = {radius, i};
    }
    return tightest;
}
