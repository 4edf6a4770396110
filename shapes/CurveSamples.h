// CurveSamples: a closed curve as the tube builds read it, n + 1 samples along
// the curve with their unit tangents, sample n an exact copy of sample 0 (point
// and tangent), so a tube swept along it closes bit for bit. Single precision,
// like every shape's geometry.
#pragma once

#include <array>
#include <string>
#include <vector>

using CurvePoint = std::array<float, 3>;

struct CurveSamples {
    std::vector<CurvePoint> points;    // P[0..n], P[n] == P[0]
    std::vector<CurvePoint> tangents;  // unit T[0..n], T[n] == T[0]
};

// A curve, or why there is none: exactly one of the two is non-empty.
struct CurveResult {
    CurveSamples samples;
    std::string error;  // one line, no line end
};
