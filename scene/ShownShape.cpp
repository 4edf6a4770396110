#include "ShownShape.h"

#include "BuiltShape.h"
#include "CurveFile.h"
#include "Scene.h"

#include <memory>

namespace {

bool shown = false;
ShapeParameters used;
std::unique_ptr<BuiltShape> built;  // torus knots and curves
TubeSoundness soundness;
std::string countedFile;  // the curve file whose points were counted
std::size_t curvePoints = 0;

bool sameTube(const TubeParameters& a, const TubeParameters& b)
{
    return a.tubeRadius == b.tubeRadius && a.sectorCount == b.sectorCount && a.sideCount == b.sideCount &&
           a.smooth == b.smooth && a.upAxis == b.upAxis && a.tubeMode == b.tubeMode;
}

bool sameKnot(const TrefoilKnotParameters& a, const TrefoilKnotParameters& b)
{
    return a.majorRadius == b.majorRadius && a.minorRadius == b.minorRadius && a.leafCount == b.leafCount &&
           sameTube(a.tube, b.tube);
}

void showKnot(const TrefoilKnotParameters& asked)
{
    // the knot rebuilds only for a change, and for N alone steps its leaves as key N does
    const TrefoilKnotParameters now = knot.parameters();
    TrefoilKnotParameters withAskedLeaves = now;
    withAskedLeaves.leafCount = asked.leafCount;
    if (sameKnot(withAskedLeaves, asked))
        knot.setLeafCount(asked.leafCount);
    else
        knot.set(asked.majorRadius, asked.minorRadius, asked.tube.tubeRadius, asked.leafCount, asked.tube.sectorCount,
                 asked.tube.sideCount, asked.tube.smooth, asked.tube.upAxis, asked.tube.tubeMode);
}

void countCurvePoints(const std::string& file)
{
    // the file is read again only when another one is shown
    if (file == countedFile)
        return;
    countedFile = file;
    curvePoints = readCurveFile(file).points.size();
}

}  // namespace

std::string showShape(const ShapeParameters& asked)
{
    if (asked.kind == ShapeKind::Knot) {
        showKnot(asked.knot);
        built.reset();
        tubeInPlaceOfKnot = nullptr;
        used = asked;
        used.knot = knot.parameters();
        soundness = tubeSoundness(knot);
        shown = true;
        return {};
    }
    auto next = std::make_unique<BuiltShape>(asked);
    if (!next->error().empty())
        return next->error();
    // the pointer moves to the new tube before the old one goes
    tubeInPlaceOfKnot = next->curveTube();
    built = std::move(next);
    used = built->used();
    soundness = shapeSoundness(*built);
    if (used.kind == ShapeKind::Curve)
        countCurvePoints(used.curve.file);
    shown = true;
    return {};
}

bool shapeShown() { return shown; }

const ShapeParameters& shownShape() { return used; }

const BuiltShape* shownBuiltShape() { return built.get(); }

const TubeMesh& shownTube()
{
    if (built && built->tube())
        return *built->tube();
    return knot;
}

const TubeSoundness& shownSoundness() { return soundness; }

std::size_t shownCurvePointCount() { return used.kind == ShapeKind::Curve ? curvePoints : 0; }
