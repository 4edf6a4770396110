#include "CurveTube.h"

#include <algorithm>
#include <utility>

namespace {

template <typename T>
void release(std::vector<T>& array)
{
    // swapping with an empty array gives the storage back, clear() alone would keep it
    std::vector<T>().swap(array);
}

} // namespace

CurveTube::CurveTube(CurveSamples curve, float tubeRadius, int sideCount, bool smooth, int upAxis, int tubeMode)
{
    interleavedStride = 32;
    set(std::move(curve), tubeRadius, sideCount, smooth, upAxis, tubeMode);
}

void CurveTube::set(CurveSamples curve, float tubeRadius, int sideCount, bool smooth, int upAxis, int tubeMode)
{
    this->curve = std::move(curve);
    const bool paired = this->curve.points.size() % 3 == 0 && this->curve.tangents.size() == this->curve.points.size();
    if (!paired || this->curve.size() < kMinSamples)
        this->curve = {};
    sectorCount = this->curve.size() == 0 ? 0 : static_cast<int>(this->curve.size() - 1);
    this->tubeRadius = positiveOr(this->tubeRadius)(tubeRadius);
    this->sideCount = atLeast(kMinSideCount)(sideCount);
    this->smooth = smooth;
    this->upAxis = (upAxis >= 1 && upAxis <= 3) ? upAxis : 3;
    this->tubeMode = tubeMode == 1 ? 1 : 0;
    rebuild();
}

void CurveTube::rebuild()
{
    if (smooth)
        buildSmooth();
    else
        buildFlat();
}

void CurveTube::setUpAxis(int axis)
{
    if (axis == upAxis || axis < 1 || axis > 3)
        return;
    rotateUpAxis(upAxis, axis);
    upAxis = axis;
}

void CurveTube::rotateUpAxis(int from, int to)
{
    IndexedMesh::rotateUpAxis(from, to);
    // the centre line is drawn with the tube, so it turns with it
    for (std::size_t k = 0; 3 * k + 2 < pathPoints.size(); ++k) {
        float* p = &pathPoints[3 * k];
        const auto turned = rotateAxisPoint(from, to, p[0], p[1], p[2]);
        p[0] = turned[0], p[1] = turned[1], p[2] = turned[2];
    }
}

std::vector<std::uint32_t> CurveTube::markerVertices() const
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

void CurveTube::clearArrays()
{
    IndexedMesh::clearArrays();
    release(pathPoints);
    release(pathIndices);
    release(sectionPoints);
}

bool CurveTube::prepare()
{
    if (sectorCount == 0) {
        clearArrays();
        return false;
    }
    const std::size_t n = static_cast<std::size_t>(sectorCount);
    const std::size_t s = static_cast<std::size_t>(sideCount);
    fitExactly(pathPoints, curve.points.size());
    std::copy(curve.points.begin(), curve.points.end(), pathPoints.begin());
    fitExactly(pathIndices, 2 * n);
    fitExactly(sectionPoints, 3 * (s + 1));
    tube::pathSegments(pathIndices);
    tube::crossSection(tubeRadius, sectionPoints);
    return true;
}

void CurveTube::buildSmooth()
{
    if (!prepare())
        return;
    const std::size_t n = static_cast<std::size_t>(sectorCount);
    const std::size_t s = static_cast<std::size_t>(sideCount);
    const std::size_t points = (n + 1) * (s + 1);
    fitExactly(vertices, 3 * points);
    fitExactly(normals, 3 * points);
    fitExactly(texCoords, 2 * points);
    fitExactly(indices, 6 * n * s);
    fitExactly(lineIndices, 4 * n * s);
    // one vertex per ring point: the rings are placed, and turned, right in the mesh arrays
    tube::placeTube(tubeMode == 1 ? tube::Placement::Transform : tube::Placement::Project, getCurve(), sectionPoints,
                    vertices, normals);
    tube::ringTexCoords(n, s, texCoords);
    tube::smoothIndices(n, s, indices, lineIndices);
    finishBuild(upAxis);
}

void CurveTube::buildFlat()
{
    if (!prepare())
        return;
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
        tube::placeTube(tubeMode == 1 ? tube::Placement::Transform : tube::Placement::Project, getCurve(),
                        sectionPoints, rings, {});
        tube::flatQuads(rings, n, s, vertices, normals, texCoords, interleavedVertices);
    }
    tube::flatIndices(n * s, indices, lineIndices);
    turnFromZUp(upAxis);
}
