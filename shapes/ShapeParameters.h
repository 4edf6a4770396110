// The parameter records of the shapes: what a shape is built from, with the
// defaults a program starts from and the limits the shapes apply. A shape is
// built from its record and reports the record it actually used (counts raised
// to their minimums, radii that are not positive kept at their defaults), so a
// program that fills a record can tell what the shape made of it.
//
// The defaults are the viewer's: the trefoil knot with 3 leaves and the torus
// beside it; a torus knot is T(2, 3) and a curve's tube 0.15 thick, sampled
// at 180 points (twice the trefoil's sectors, for their longer paths).
#pragma once

#include <string>

// The kinds of shape a program can build.
enum class ShapeKind { Knot, Torus, TorusKnot, Curve };

// The values of a tube swept along a closed path, whatever the path; a record of a kind
// starts from that kind's radius and sectors, the rest are every tube's.
struct TubeParameters {
    static constexpr float kDefaultTubeRadius = 0.2f;  // the trefoil's
    static constexpr int kDefaultSectorCount = 90;      // the trefoil's
    static constexpr int kDefaultSideCount = 18;
    static constexpr bool kDefaultSmooth = false;
    static constexpr int kDefaultUpAxis = 3;
    static constexpr int kDefaultTubeMode = 0;
    static constexpr int kMinSideCount = 2;

    float tubeRadius = kDefaultTubeRadius;  // stored only if > 0 (NaN never), else the kind's default stays
    int sectorCount = kDefaultSectorCount;  // samples along the path; raised to the kind's minimum
    int sideCount = kDefaultSideCount;      // points around the tube; raised to kMinSideCount
    bool smooth = kDefaultSmooth;           // one vertex a ring point, or four vertices and one normal a quad
    int upAxis = kDefaultUpAxis;            // 1 X, 2 Y, 3 Z; anything else is Z
    int tubeMode = kDefaultTubeMode;        // 0 Project (rings carried along the path), 1 Transform
};

// Torus knots and curves: the tube's radius kept when one that is not > 0 is given, the
// samples along them, and the fewest samples the samplers take.
inline constexpr float kDefaultCurveTubeRadius = 0.15f;
inline constexpr int kDefaultCurveSampleCount = 180;
inline constexpr int kMinCurveSampleCount = 3;

// The trefoil family: P(t) = (r sin t - R sin((N-1) t), R cos((N-1) t) + r cos t, r sin(N t)).
struct TrefoilKnotParameters {
    static constexpr float kDefaultMajorRadius = 1.0f;
    static constexpr float kDefaultMinorRadius = 0.5f;
    static constexpr float kDefaultTubeRadius = TubeParameters::kDefaultTubeRadius;
    static constexpr int kDefaultLeafCount = 3;
    static constexpr int kDefaultSectorCount = TubeParameters::kDefaultSectorCount;
    static constexpr int kMinLeafCount = 2;         // smaller leaf counts are raised to this
    static constexpr int kViewerMaxLeafCount = 10;  // the viewer's N key wraps from here to kMinLeafCount
    static constexpr int kMinSectorCount = 18;      // smaller sector counts are raised to this

    float majorRadius = kDefaultMajorRadius;  // R; stored only if > 0
    float minorRadius = kDefaultMinorRadius;  // r; stored only if > 0
    int leafCount = kDefaultLeafCount;        // N; raised to kMinLeafCount
    TubeParameters tube{kDefaultTubeRadius, kDefaultSectorCount};
};

// The torus knot T(p, q) on a torus of radii R and r: p turns about the axis, q through the hole.
struct TorusKnotParameters {
    static constexpr int kDefaultP = 2;
    static constexpr int kDefaultQ = 3;
    static constexpr float kDefaultMajorRadius = 1.0f;
    static constexpr float kDefaultMinorRadius = 0.4f;

    int p = kDefaultP;  // with q at least 1 and coprime, else there is no single curve
    int q = kDefaultQ;
    float majorRadius = kDefaultMajorRadius;  // a radius that is not > 0 keeps its default
    float minorRadius = kDefaultMinorRadius;
    TubeParameters tube{kDefaultCurveTubeRadius, kDefaultCurveSampleCount};
};

// A closed curve through the points of a file (one point a line), followed by a smooth spline.
struct CurveParameters {
    std::string file;  // the curve file; its errors name it as given
    TubeParameters tube{kDefaultCurveTubeRadius, kDefaultCurveSampleCount};
};

// The torus of the viewer's scene, around the Z axis before the up-axis turn.
struct TorusParameters {
    static constexpr float kDefaultMajorRadius = 1.0f;
    static constexpr float kDefaultMinorRadius = 0.5f;
    static constexpr int kDefaultSectorCount = 90;
    static constexpr int kDefaultSideCount = 18;
    static constexpr bool kDefaultSmooth = true;
    static constexpr int kMinSectorCount = 3;  // smaller sector counts are raised to this
    static constexpr int kMinSideCount = 2;    // smaller side counts are raised to this

    float majorRadius = kDefaultMajorRadius;  // stored only if > 0, else the default stays
    float minorRadius = kDefaultMinorRadius;  // stored only if > 0, else the default stays
    int sectorCount = kDefaultSectorCount;    // around the axis
    int sideCount = kDefaultSideCount;        // around the tube
    bool smooth = kDefaultSmooth;
    int upAxis = TubeParameters::kDefaultUpAxis;
};

// One shape of any kind, as a program's options describe it: the record of `kind` is the one used.
struct ShapeParameters {
    ShapeKind kind = ShapeKind::Knot;
    TrefoilKnotParameters knot;
    TorusParameters torus;
    TorusKnotParameters torusKnot;
    CurveParameters curve;

    // The tube values of the kind in use; null for the torus, which is no tube along a path.
    TubeParameters* tubeParameters();
    const TubeParameters* tubeParameters() const;
};

// "knot", "torus", "torus-knot", "curve": the words the programs name the kinds with.
const char* shapeKindName(ShapeKind kind);
