// CurveSamples: a closed curve as the tube builds read it, n + 1 samples along
// the curve with their unit tangents, sample n an exact copy of sample 0 (point
// and tangent), so a tube swept along it closes bit for bit. Flat x, y, z
// arrays like the mesh arrays, single precision like every shape's geometry.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

using CurvePoint = std::array<float, 3>;

struct CurveSamples {
    std::vector<float> points;    // x, y, z of P[0..n], P[n] == P[0]
    std::vector<float> tangents;  // x, y, z of the unit T[0..n], T[n] == T[0]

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
