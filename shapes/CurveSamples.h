// CurveSamples: a closed curve as the tube builds read it, n + 1 samples along
// the curve with their unit tangents, sample n an exact copy of sample 0 (point
// and tangent), so a tube swept along it closes bit for bit. Flat x, y, z
// arrays like the mesh arrays, single precision like every shape's geometry.
#pragma once

#include "CurveBend.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using CurvePoint = std::array<float, 3>;

struct CurveSamples {
    CurveSamples() = default;
    // Samples from elsewhere, of a curve the samples alone tell of.
    CurveSamples(std::vector<float> points, std::vector<float> tangents)
        : points(std::move(points)), tangents(std::move(tangents))
    {
    }

    std::vector<float> points;    // x, y, z of P[0..n], P[n] == P[0]
    std::vector<float> tangents;  // x, y, z of the unit T[0..n], T[n] == T[0]
    // What the sampler knows of the curve it sampled, beyond the samples: its tightest bend from its
    // formula or spline (none when the samples came from elsewhere), and how many full turns it makes
    // (0 when not known), which tells how many samples follow it (MinimumSectors.h).
    std::optional<CurveBend> ownBend;
    double turns = 0.0;

    // n + 1, or 0 for no curve.
    std::size_t size() const { return points.size() / 3; }
    CurvePoint point(std::size_t i) const { return {points[3 * i], points[3 * i + 1], points[3 * i + 2]}; }
    CurvePoint tangent(std::size_t i) const { return {tangents[3 * i], tangents[3 * i + 1], tangents[3 * i + 2]}; }

    // Room for `count` samples, then one sample at a time, then the copy of sample 0 that closes the curve.
    void reserve(std::size_t count);
    void append(const CurvePoint& point, const CurvePoint& tangent);
    void close();
};

// A curve, or why there is none: exactly one of the two is non-empty.
struct CurveResult {
    CurveSamples samples;
    std::string error;         // one line, no line end
    bool outOfMemory = false;  // the error is that memory ran out, not a fault of the input
};
