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

void stepSectors(TubeParameters& tube, int direction)
{
    // a count off the stride (from --sectors) goes to the stride's next mark first
    const int marks = direction > 0 ? tube.sectorCount / kSectorStep + 1 : (tube.sectorCount - 1) / kSectorStep;
    tube.sectorCount = std::clamp(marks * kSectorStep, kFewestSectors, kMostSectors);
}

void stepSides(TubeParameters& tube, int direction)
{
    tube.sideCount = std::clamp(tube.sideCount + (direction > 0 ? 1 : -1), kFewestSides, kMostSides);
}

void stepTubeRadius(TubeParameters& tube, int direction)
{
    const int hundredths = static_cast<int>(std::lround(tube.tubeRadius * 100.0f)) + (direction > 0 ? 1 : -1);
    const int kept = std::clamp(hundredths, kThinnestTubeHundredths, kThickestTubeHundredths);
    // the float nearest the decimal, as the option parser reads "0.21"
    tube.tubeRadius = static_cast<float>(kept / 100.0);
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
