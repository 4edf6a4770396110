#include "TrefoilKnot.h"

#include <algorithm>
#include <iostream>
#include <ostream>

namespace {

template <typename T>
void release(std::vector<T>& array)
{
    // swapping with an empty array gives the storage back, clear() alone would keep it
    std::vector<T>().swap(array);
}

} // namespace

TrefoilKnot::TrefoilKnot(float majorRadius, float minorRadius, float tubeRadius, int leafCount, int sectorCount,
                         int sideCount, bool smooth, int upAxis, int tubeMode)
{
    interleavedStride = 32;
    set(majorRadius, minorRadius, tubeRadius, leafCount, sectorCount, sideCount, smooth, upAxis, tubeMode);
}

void TrefoilKnot::set(float majorRadius, float minorRadius, float tubeRadius, int leafCount, int sectorCount,
                      int sideCount, bool smooth, int upAxis, int tubeMode)
{
    this->majorRadius = positiveOr(this->majorRadius)(majorRadius);
    this->minorRadius = positiveOr(this->minorRadius)(minorRadius);
    this->tubeRadius = positiveOr(this->tubeRadius)(tubeRadius);
    this->smooth = smooth;
    this->leafCount = atLeast(kMinLeafCount)(leafCount);
    this->sectorCount = atLeast(kMinSectorCount)(sectorCount);
    this->sideCount = atLeast(kMinSideCount)(sideCount);
    this->upAxis = (upAxis >= 1 && upAxis <= 3) ? upAxis : 3;
    this->tubeMode = tubeMode == Transform ? Transform : Project;
    rebuild();
}

void TrefoilKnot::rebuild()
{
    if (smooth)
        buildSmooth();
    else
        buildFlat();
}

void TrefoilKnot::setSmooth(bool value)
{
    if (changeParameter(smooth, value, [](bool flag) { return flag; }))
        rebuild();
}

void TrefoilKnot::setTubeMode(int mode)
{
    if (mode != Project && mode != Transform)
        return;
    if (changeParameter(tubeMode, mode, [](int value) { return value; }))
        rebuild();
}

void TrefoilKnot::setLeafCount(int count)
{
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

void TrefoilKnot::setUpAxis(int axis)
{
    if (axis == upAxis || axis < 1 || axis > 3)
        return;
    rotateUpAxis(upAxis, axis);
    upAxis = axis;
}

void TrefoilKnot::rotateUpAxis(int from, int to)
{
    IndexedMesh::rotateUpAxis(from, to);
    // the centre line is drawn with the tube, so it turns with it; tangents and
    // circle only serve the Z-up builds
    for (std::size_t k = 0; 3 * k + 2 < pathPoints.size(); ++k) {
        float* p = &pathPoints[3 * k];
        const auto turned = rotateAxisPoint(from, to, p[0], p[1], p[2]);
        p[0] = turned[0], p[1] = turned[1], p[2] = turned[2];
    }
}

void TrefoilKnot::clearArrays()
{
    IndexedMesh::clearArrays();
    release(pathPoints);
    release(pathIndices);
    release(pathTangents);
    release(sectionPoints);
}

void TrefoilKnot::buildPathAndSection()
{
    const std::size_t n = static_cast<std::size_t>(sectorCount);
    const std::size_t s = static_cast<std::size_t>(sideCount);
    fitExactly(pathPoints, 3 * (n + 1));
    fitExactly(pathIndices, 2 * n);
    fitExactly(pathTangents, 3 * (n + 1));
    fitExactly(sectionPoints, 3 * (s + 1));
    tube::trefoilSamples(majorRadius, minorRadius, leafCount, pathPoints);
    tube::pathSegments(pathIndices);
    tube::closedTangents(pathPoints, pathTangents);
    tube::crossSection(tubeRadius, sectionPoints);
}

void TrefoilKnot::placeTubeRings(std::span<float> rings, std::span<float> normals)
{
    // the circle is kept as it was placed at sample 0, which is ring 0 and never turns
    tube::placeTube(tubeMode == Project ? tube::Placement::Project : tube::Placement::Transform, getCurve(),
                    sectionPoints, rings, normals);
}

void TrefoilKnot::buildSmooth()
{
    buildPathAndSection();
    const std::size_t n = static_cast<std::size_t>(sectorCount);
    const std::size_t s = static_cast<std::size_t>(sideCount);
    const std::size_t points = (n + 1) * (s + 1);
    fitExactly(vertices, 3 * points);
    fitExactly(normals, 3 * points);
    fitExactly(texCoords, 2 * points);
    fitExactly(indices, 6 * n * s);
    fitExactly(lineIndices, 4 * n * s);
    // one vertex per ring point: the rings are placed, and turned, right in the mesh arrays
    placeTubeRings(vertices, normals);
    tube::ringTexCoords(n, s, texCoords);
    tube::smoothIndices(n, s, indices, lineIndices);
    finishBuild(upAxis);
}

void TrefoilKnot::buildFlat()
{
    buildPathAndSection();
    const std::size_t n = static_cast<std::size_t>(sectorCount);
    const std::size_t s = static_cast<std::size_t>(sideCount);
    fitExactly(vertices, 12 * n * s);
    fitExactly(normals, 12 * n * s);
    fitExactly(texCoords, 8 * n * s);
    fitExactly(indices, 6 * n * s);
    fitExactly(lineIndices, 4 * n * s);
    fitExactly(interleavedVertices, 32 * n * s);
    {
        // the rings live only while the quads are cut from them (fitExactly for its huge pages)
        std::vector<float> rings;
        fitExactly(rings, 3 * (n + 1) * (s + 1));
        placeTubeRings(rings, {});
        tube::flatQuads(rings, n, s, vertices, normals, texCoords, interleavedVertices);
    }
    tube::flatIndices(n * s, indices, lineIndices);
    turnFromZUp(upAxis);
}

std::vector<std::uint32_t> TrefoilKnot::markerVertices() const
{
    std::vector<std::uint32_t> marked;
    // the closing marker reads the entry before m, which an empty list does not have
    if (indices.empty())
        return marked;
    // every sector owns 6s consecutive indices that start at point 0 of its first ring
    const std::size_t sector = 6 * static_cast<std::size_t>(sideCount);
    std::size_t m = 0;
    for (; m < indices.size(); m += sector)
        marked.push_back(indices[m]);
    marked.push_back(indices[m - 1]);
    return marked;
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
