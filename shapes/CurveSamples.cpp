/*
 * Grows the flat point and tangent arrays in step, three floats a sample.
 */
#include "CurveSamples.h"

void CurveSamples::reserve(std::size_t count)
{
    points.reserve(3 * count);
    tangents.reserve(3 * count);
}

void CurveSamples::append(const CurvePoint& point, const CurvePoint& tangent)
{
    points.insert(points.end(), point.begin(), point.end());
    tangents.insert(tangents.end(), tangent.begin(), tangent.end());
}

void CurveSamples::close()
{
    // point(0) and tangent(0) return copies, so append may reallocate the arrays.
    if (!points.empty())
        append(point(0), tangent(0));
}
