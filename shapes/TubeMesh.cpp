#include "TubeMesh.h"

void TubeMesh::storeTubeParameters(float tubeRadius, int sideCount, bool smooth, int upAxis, int tubeMode)
{
    this->tubeRadius = positiveOr(this->tubeRadius)(tubeRadius);
    this->sideCount = atLeast(kMinSideCount)(sideCount);
    this->smooth = smooth;
    this->upAxis = (upAxis >= 1 && upAxis <= 3) ? upAxis : 3;
    this->tubeMode = tubeMode == Transform ? Transform : Project;
}

void TubeMesh::rebuild()
{
    if (smooth)
        buildSmooth();
    else
        buildFlat();
}

void TubeMesh::setUpAxis(int axis)
{
    if (axis == upAxis || axis < 1 || axis > 3)
        return;
    rotateUpAxis(upAxis, axis);
    upAxis = axis;
}

void TubeMesh::rotateUpAxis(int from, int to)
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

std::vector<std::uint32_t> TubeMesh::markerVertices() const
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

void TubeMesh::clearArrays()
{
    IndexedMesh::clearArrays();
    // swapping with an empty array gives the storage back, clear() alone would keep it
    std::vector<float>().swap(pathPoints);
    std::vector<std::uint32_t>().swap(pathIndices);
    std::vector<float>().swap(sectionPoints);
}

void TubeMesh::preparePathAndSection()
{
    const std::size_t n = static_cast<std::size_t>(sectorCount);
    const std::size_t s = static_cast<std::size_t>(sideCount);
    fitExactly(pathPoints, 3 * (n + 1));
    fitExactly(pathIndices, 2 * n);
    fitExactly(sectionPoints, 3 * (s + 1));
    tube::pathSegments(pathIndices);
    tube::crossSection(tubeRadius, sectionPoints);
}

void TubeMesh::sweepSmooth(const tube::Curve& curve)
{
    const std::size_t n = static_cast<std::size_t>(sectorCount);
    const std::size_t s = static_cast<std::size_t>(sideCount);
    const std::size_t points = (n + 1) * (s + 1);
    fitExactly(vertices, 3 * points);
    fitExactly(normals, 3 * points);
    fitExactly(texCoords, 2 * points);
    fitExactly(indices, 6 * n * s);
    fitExactly(lineIndices, 4 * n * s);
    // one vertex per ring point: the rings are placed, and turned, right in the mesh arrays
    tube::placeTube(placement(), curve, sectionPoints, vertices, normals);
    tube::ringTexCoords(n, s, texCoords);
    tube::smoothIndices(n, s, indices, lineIndices);
    finishBuild(upAxis);
}

void TubeMesh::sweepFlat(const tube::Curve& curve)
{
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
        tube::placeTube(placement(), curve, sectionPoints, rings, {});
        tube::flatQuads(rings, n, s, vertices, normals, texCoords, interleavedVertices);
    }
    tube::flatIndices(n * s, indices, lineIndices);
    turnFromZUp(upAxis);
}

tube::Placement TubeMesh::placement() const
{
    return tubeMode == Transform ? tube::Placement::Transform : tube::Placement::Project;
}
