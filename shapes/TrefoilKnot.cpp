/*
 * Turns the knot's parameters into a tube mesh and finds the tightest bend of its formula.
 * Constructors, set() and the setters limit and store values, then hand over to rebuild().
 * buildSmooth() and buildFlat() both refresh the path points, tangents and section before sweeping
 * the tube along getCurve(), so the sweep always sees arrays that match the current parameters.
 * pathBend() works from the stored parameters alone and leaves the built arrays untouched.
 */
#include "TrefoilKnot.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <ostream>

TrefoilKnot::TrefoilKnot(float majorRadius, float minorRadius, float tubeRadius, int leafCount, int sectorCount,
                         int sideCount, bool smooth, int upAxis, int tubeMode)
    : TubeMesh(TrefoilKnotParameters::kDefaultTubeRadius)
{
    // Assigned ahead of set(), because set() already builds the mesh.
    interleavedStride = 32;
    set(majorRadius, minorRadius, tubeRadius, leafCount, sectorCount, sideCount, smooth, upAxis, tubeMode);
}

TrefoilKnot::TrefoilKnot(const TrefoilKnotParameters& p)
    : TrefoilKnot(p.majorRadius, p.minorRadius, p.tube.tubeRadius, p.leafCount, p.tube.sectorCount, p.tube.sideCount,
                  p.tube.smooth, p.tube.upAxis, p.tube.tubeMode)
{
}

CurveBend TrefoilKnot::pathBend() const
{
    // P'(t) and P''(t) of the formula in the header, in double
    const double R = majorRadius, r = minorRadius, turns = leafCount - 1.0, waves = leafCount;
    // Each derivative brings down one factor of the wave's rate: with 3 leaves, turns is 2 and
    // waves is 3, so the second derivative carries factors 4 and 9.
    const auto derivatives = [=](double t) -> CurveDerivatives {
        const double s = std::sin(t), c = std::cos(t), sl = std::sin(turns * t), cl = std::cos(turns * t);
        const double sw = std::sin(waves * t), cw = std::cos(waves * t);
        return {{r * c - R * turns * cl, -R * turns * sl - r * s, r * waves * cw},
                {-r * s + R * turns * turns * sl, -R * turns * turns * cl - r * c, -r * waves * waves * sw}};
    };
    // its fastest wave, sin(N t), sets how closely it is looked at
    constexpr std::size_t kStepsPerWave = 32, kMostSteps = std::size_t{1} << 22;
    const std::size_t n = static_cast<std::size_t>(std::max(sectorCount, 1));
    // The cap limits only the wave term, so a larger sector count still wins. With 3 leaves and 90
    // sectors, 32 * 3 = 96 steps are taken; with 200 sectors, 200. The cast relies on leafCount
    // being positive, which kMinLeafCount ensures.
    const std::size_t steps = std::max(n, std::min(kStepsPerWave * static_cast<std::size_t>(leafCount), kMostSteps));
    return tightestBendOf(derivatives, steps, n);
}

TrefoilKnotParameters TrefoilKnot::parameters() const
{
    // Filled by position, so this order must follow the field order of TrefoilKnotParameters.
    return {majorRadius, minorRadius, leafCount, tubeParameters()};
}

void TrefoilKnot::set(float majorRadius, float minorRadius, float tubeRadius, int leafCount, int sectorCount,
                      int sideCount, bool smooth, int upAxis, int tubeMode)
{
    // The fallback is the member's present value: the default during construction, but the last
    // accepted radius on a later call. The parameters hide the members, hence this->.
    this->majorRadius = positiveOr(this->majorRadius)(majorRadius);
    this->minorRadius = positiveOr(this->minorRadius)(minorRadius);
    this->leafCount = atLeast(kMinLeafCount)(leafCount);
    this->sectorCount = atLeast(kMinSectorCount)(sectorCount);
    storeTubeParameters(tubeRadius, sideCount, smooth, upAxis, tubeMode);
    // Comes last so that one build sees all the new values together.
    rebuild();
}

void TrefoilKnot::setSmooth(bool value)
{
    if (changeParameter(smooth, value, [](bool flag) { return flag; }))
        rebuild();
}

void TrefoilKnot::setTubeMode(int mode)
{
    // Stricter than set(): a mode of 2 changes nothing here, while set() takes it as Project.
    if (mode != Project && mode != Transform)
        return;
    if (changeParameter(tubeMode, mode, [](int value) { return value; }))
        rebuild();
}

void TrefoilKnot::setLeafCount(int count)
{
    // The comparison uses the raw count: at 2 leaves, asking for 1 differs, is raised back to 2
    // and still rebuilds.
    if (changeParameter(leafCount, count, atLeast(kMinLeafCount)))
        rebuild();
}

void TrefoilKnot::setSectorCount(int count)
{
    if (changeParameter(sectorCount, count, atLeast(kMinSectorCount)))
        rebuild();
}

void TrefoilKnot::setSideCount(int count)
{
    if (changeParameter(sideCount, count, atLeast(kMinSideCount)))
        rebuild();
}

void TrefoilKnot::setMajorRadius(float radius)
{
    if (changeParameter(majorRadius, radius, positiveOr(majorRadius)))
        rebuild();
}

void TrefoilKnot::setMinorRadius(float radius)
{
    if (changeParameter(minorRadius, radius, positiveOr(minorRadius)))
        rebuild();
}

void TrefoilKnot::setTubeRadius(float radius)
{
    if (changeParameter(tubeRadius, radius, positiveOr(tubeRadius)))
        rebuild();
}

void TrefoilKnot::clearArrays()
{
    TubeMesh::clearArrays();
    // swapped with an empty array, so the storage goes back too
    std::vector<float>().swap(pathTangents);
}

void TrefoilKnot::buildPathAndSection()
{
    preparePathAndSection();
    // Three floats for each sample including the closing one: 90 sectors need 3 * 91 = 273.
    fitExactly(pathTangents, 3 * (static_cast<std::size_t>(sectorCount) + 1));
    tube::trefoilSamples(majorRadius, minorRadius, leafCount, pathPoints);
    // Tangents are derived from the points, so the samples must be written first.
    tube::closedTangents(pathPoints, pathTangents);
}

void TrefoilKnot::buildSmooth()
{
    buildPathAndSection();
    sweepSmooth(getCurve());
}

void TrefoilKnot::buildFlat()
{
    buildPathAndSection();
    sweepFlat(getCurve());
}

void TrefoilKnot::printReport() const
{
    printReport(std::cout);
}

void TrefoilKnot::printReport(std::ostream& out) const
{
    out << "===== TrefoilKnot =====\n"
        << "  Major Radius: " << static_cast<double>(majorRadius) << '\n'
        << "  Minor Radius: " << static_cast<double>(minorRadius) << '\n'
        << "   Tube Radius: " << static_cast<double>(tubeRadius) << '\n'
        << "  Leaves Count: " << leafCount << '\n'
        << "  Sector Count: " << sectorCount << '\n'
        << "    Side Count: " << sideCount << '\n'
        << "Smooth Shading: " << (smooth ? "true" : "false") << '\n'
        << "       Up Axis: " << upAxisName(upAxis) << '\n'
        << "     Tube Mode: " << (tubeMode != Project ? "Transform" : "Project") << '\n';
    printCounts(out);
}
