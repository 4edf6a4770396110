// The torus knot T(p, q) on a torus of radii R (centre circle) and r (tube),
// around the Z axis: it turns p times about the axis and q times through the
// hole,
//   P(t) = ( (R + r cos qt) cos pt,  (R + r cos qt) sin pt,  r sin qt ),  t in [0, 2 pi].
// T(2, 3) is the trefoil, T(1, q) and T(p, 1) are unknots. p and q that share a
// factor give a link of several curves, which one tube cannot follow, so they
// are refused. Computed in double precision, rounded once to float.
#pragma once

#include "CurveSamples.h"
#include "ShapeParameters.h"

#include <array>
#include <string>

struct TorusKnotPoint {
    std::array<double, 3> position;
    std::array<double, 3> derivative;  // dP/dt, not normalised
};

// The curve and its analytic derivative at parameter t, for any p and q.
TorusKnotPoint torusKnotAt(int p, int q, double majorRadius, double minorRadius, double t);

// Empty when T(p, q) is one closed curve (p, q >= 1 and coprime), else the one-line reason.
std::string torusKnotError(int p, int q);

// The first picture a tool gives of a torus knot when nothing else is asked (ShapeParameters.h).
constexpr int kDefaultTorusKnotP = TorusKnotParameters::kDefaultP;
constexpr int kDefaultTorusKnotQ = TorusKnotParameters::kDefaultQ;
constexpr float kDefaultTorusKnotMajorRadius = TorusKnotParameters::kDefaultMajorRadius;
constexpr float kDefaultTorusKnotMinorRadius = TorusKnotParameters::kDefaultMinorRadius;
inline float positiveOr(float radius, float fallback) { return radius > 0.0f ? radius : fallback; }

// sampleCount + 1 samples at t = 2 pi i / n with unit analytic tangents; n raised to 3;
// the radii are used as given. An error (torusKnotError) and no samples for a bad p, q.
CurveResult torusKnotCurve(int p, int q, float majorRadius, float minorRadius, int sampleCount);
// The same for a record: radii that are not positive keep their defaults, and `used` (when given)
// gets the record as the curve was made from it.
CurveResult torusKnotCurve(const TorusKnotParameters& parameters, TorusKnotParameters* used = nullptr);
