/*
 * Holds a sampled curve and sweeps a circle along it. Setting it stores the curve first, then
 * takes the sector count from it, then rebuilds; both builds sweep only after the shared
 * preparation finds a curve.
 */
#include "CurveTube.h"

#include <algorithm>
#include <utility>

// The base starts at the default radius, which stays when set refuses the one given.
CurveTube::CurveTube(CurveSamples curve, float tubeRadius, int sideCount, bool smooth, int upAxis, int tubeMode)
    : TubeMesh(kDefaultTubeRadius)
{
    set(std::move(curve), tubeRadius, sideCount, smooth, upAxis, tubeMode);
}

CurveTube::CurveTube(CurveSamples curve, const TubeParameters& tube)
    : CurveTube(std::move(curve), tube.tubeRadius, tube.sideCount, tube.smooth, tube.upAxis, tube.tubeMode)
{
}

void CurveTube::set(CurveSamples curve, float tubeRadius, int sideCount, bool smooth, int upAxis, int tubeMode)
{
    this->curve = std::move(curve);
    const bool paired = this->curve.points.size() % 3 == 0 && this->curve.tangents.size() == this->curve.points.size();
    if (!paired || this->curve.size() < kMinSamples)
        this->curve = {};
    // The last sample repeats the first: 101 samples make 100 sectors. Without the zero case,
    // size() - 1 would wrap around.
    sectorCount = this->curve.size() == 0 ? 0 : static_cast<int>(this->curve.size() - 1);
    storeTubeParameters(tubeRadius, sideCount, smooth, upAxis, tubeMode);
    rebuild();
}

bool CurveTube::prepare()
{
    if (sectorCount == 0) {
        clearArrays();
        return false;
    }
    preparePathAndSection();
    // Writes through begin(), so pathPoints must have its full size by now.
    std::copy(curve.points.begin(), curve.points.end(), pathPoints.begin());
    return true;
}

void CurveTube::buildSmooth()
{
    if (prepare())
        sweepSmooth(getCurve());
}

void CurveTube::buildFlat()
{
    if (prepare())
        sweepFlat(getCurve());
}
