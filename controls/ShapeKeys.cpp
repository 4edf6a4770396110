#include "ShapeKeys.h"


#include <algorithm>
#include <cmath>

namespace shapekeys {

namespace {

// (p + q, p): the order of kTorusKnotSteps
bool before(std::pair<int, int> a, std::pair<int, int> b)
{
    return std::pair(a.first + a.second, a.first) < std::pair(b.first + b.second, b.first);
}

}  // namespace

std::pair<int, int> nextTorusKnot(int p, int q)
{
    for (const auto& step : kTorusKnotSteps)
        if (before({p, q}, step))
            return step;
    return kTorusKnotSteps[0];
}

namespace {

// A step within the keys' range, unless it would go the other way: a value beyond the range
// (from an option) stays where it is for the key that would bring it back past it.
template <typename T>
T stepped(T now, T next, int direction)
{
    return (direction > 0 ? next < now : next > now) ? now : next;
}

}  // namespace

void stepSectors(TubeParameters& tube, int direction)
{
    // a count off the stride (from --sectors) goes to the stride's next mark first
    const int marks = direction > 0 ? tube.sectorCount / kSectorStep + 1 : (tube.sectorCount - 1) / kSectorStep;
    tube.sectorCount = stepped(tube.sectorCount, std::clamp(marks * kSectorStep, kFewestSectors, kMostSectors), direction);
}

void stepSides(TubeParameters& tube, int direction)
{
    tube.sideCount =
        stepped(tube.sideCount, std::clamp(tube.sideCount + (direction > 0 ? 1 : -1), kFewestSides, kMostSides), direction);
}

void stepTubeRadius(TubeParameters& tube, int direction)
{
    // a radius off the hundredths (from --tube) goes to the next hundredth first, as sectors do
    const double hundredths = static_cast<double>(tube.tubeRadius) * 100.0;
    const double nearest = std::round(hundredths);
    const bool onTheGrid = std::abs(hundredths - nearest) < 1e-3;
    const double next = direction > 0 ? (onTheGrid ? nearest + 1 : std::floor(hundredths) + 1)
                                      : (onTheGrid ? nearest - 1 : std::ceil(hundredths) - 1);
    const double kept = std::clamp(next, double{kThinnestTubeHundredths}, double{kThickestTubeHundredths});
    // the float nearest the decimal, as the option parser reads "0.21"
    tube.tubeRadius = stepped(tube.tubeRadius, static_cast<float>(kept / 100.0), direction);
}

bool withinKeys(const TubeParameters& tube)
{
    const double hundredths = static_cast<double>(tube.tubeRadius) * 100.0;
    return tube.sectorCount >= kFewestSectors && tube.sectorCount <= kMostSectors && tube.sideCount >= kFewestSides &&
           tube.sideCount <= kMostSides && hundredths > kThinnestTubeHundredths - 1e-3 &&
           hundredths < kThickestTubeHundredths + 1e-3;
}

void toggleSmooth(TubeParameters& tube) { tube.smooth = !tube.smooth; }

void toggleTubeMode(TubeParameters& tube) { tube.tubeMode = tube.tubeMode == 1 ? 0 : 1; }

ShapeKind nextKind(ShapeKind kind, bool haveCurveFile)
{
    switch (kind) {
    case ShapeKind::Knot: return ShapeKind::TorusKnot;
    case ShapeKind::TorusKnot: return haveCurveFile ? ShapeKind::Curve : ShapeKind::Knot;
    case ShapeKind::Curve:
    case ShapeKind::Torus: break;
    }
    return ShapeKind::Knot;
}

int nextLeafCount(int leafCount)
{
    const int next = leafCount + 1;
    return next > TrefoilKnotParameters::kViewerMaxLeafCount ? TrefoilKnotParameters::kMinLeafCount : next;
}

int nextDrawMode(int drawMode) { return (drawMode + 1) % 3; }

}  // namespace shapekeys
