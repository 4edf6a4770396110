/*
 * Computes face normals, and packs, turns and flips the arrays that a shape's build fills. A build
 * ends by packing positions, normals and texture coordinates into records of 8 floats, then
 * turning the mesh from Z up to its axis. Turning and flipping write the separate arrays and the
 * packed records together, so both copies keep agreeing.
 */
#include "IndexedMesh.h"

#include <cmath>
#include <cstdint>
#include <ostream>
#include <utility>

#include <sys/mman.h>

std::array<float, 3> IndexedMesh::faceNormal(float x1, float y1, float z1,
                                             float x2, float y2, float z2,
                                             float x3, float y3, float z3)
{
    const float ex1 = x2 - x1, ey1 = y2 - y1, ez1 = z2 - z1;
    const float ex2 = x3 - x1, ey2 = y3 - y1, ez2 = z3 - z1;
    const float nx = ey1 * ez2 - ez1 * ey2;
    const float ny = ez1 * ex2 - ex1 * ez2;
    const float nz = ex1 * ey2 - ey1 * ex2;
    // This length is twice the triangle's area: legs of 0.0005 at a right angle give 2.5e-7, which
    // counts as degenerate.
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // a NaN length fails this test too, so degenerate input never leaks NaN
    if (length > 0.000001f) {
        const float inv = 1.0f / length;
        return {nx * inv, ny * inv, nz * inv};
    }
    return {0.0f, 0.0f, 0.0f};
}

std::array<float, 3> IndexedMesh::rotateAxisPoint(int from, int to, float x, float y, float z)
{
    // Each case is a proper rotation, not a mirroring, so triangles keep their winding. From 3 to
    // 1, the point (0, 0, 1) becomes (1, 0, 0).
    if (from == 1 && to == 2) return {-y, x, z};
    if (from == 1 && to == 3) return {-z, y, x};
    if (from == 2 && to == 1) return {y, -x, z};
    if (from == 2 && to == 3) return {x, -z, y};
    if (from == 3 && to == 1) return {z, y, -x};
    if (from == 3 && to == 2) return {x, z, -y};
    return {x, y, z};
}

void IndexedMesh::clearArrays()
{
    // swap with empties so the storage goes back, not only the length
    std::vector<float>().swap(vertices);
    std::vector<float>().swap(normals);
    std::vector<float>().swap(texCoords);
    std::vector<std::uint32_t>().swap(indices);
    std::vector<std::uint32_t>().swap(lineIndices);
}

void IndexedMesh::buildInterleaved()
{
    const std::size_t count = vertices.size() / 3;
    // The vertex count alone sets the size; normals and texCoords are read unchecked, so they must
    // hold as many entries.
    fitExactly(interleavedVertices, 8 * count);
    float* record = interleavedVertices.data();
    for (std::size_t k = 0; k < count; ++k, record += 8) {
        record[0] = vertices[3 * k];
        record[1] = vertices[3 * k + 1];
        record[2] = vertices[3 * k + 2];
        record[3] = normals[3 * k];
        record[4] = normals[3 * k + 1];
        record[5] = normals[3 * k + 2];
        record[6] = texCoords[2 * k];
        record[7] = texCoords[2 * k + 1];
    }
}

void IndexedMesh::finishBuild(int upAxis)
{
    // With the records packed first, the turn updates both copies in one pass.
    buildInterleaved();
    turnFromZUp(upAxis);
}

void IndexedMesh::turnFromZUp(int upAxis)
{
    if (upAxis != 3)
        rotateUpAxis(3, upAxis);
}

void IndexedMesh::adviseHugePages(void* start, std::size_t bytes)
{
    constexpr std::uintptr_t block = std::uintptr_t{1} << 21;
    const auto begin = reinterpret_cast<std::uintptr_t>(start);
    // Start rounds up and end rounds down to 2 MiB: 6 MiB starting at address 3 MiB gives the
    // blocks from 4 to 8 MiB, and 2 MiB starting there gives none.
    const std::uintptr_t first = (begin + block - 1) & ~(block - 1);
    const std::uintptr_t last = (begin + bytes) & ~(block - 1);
    // only blocks wholly inside the array, so no neighbour's memory changes; a refusal costs nothing but speed
    if (first < last)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void IndexedMesh::flipNormals()
{
    for (std::size_t k = 0; 3 * k + 2 < normals.size(); ++k) {
        for (std::size_t c = 0; c < 3; ++c) {
            normals[3 * k + c] = -normals[3 * k + c];
            // The bound lets the flip run on a mesh whose interleaved array is empty or shorter.
            if (8 * k + 3 + c < interleavedVertices.size())
                interleavedVertices[8 * k + 3 + c] = normals[3 * k + c];
        }
    }
    // Swapping the outer two corners turns (0, 1, 2) into (2, 1, 0), so the winding again matches
    // the reversed normals.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
        std::swap(indices[i], indices[i + 2]);
}

void IndexedMesh::rotateUpAxis(int from, int to)
{
    auto turn = [from, to](std::vector<float>& array, std::size_t k) {
        // All three coordinates are passed by value before any is overwritten, since each result
        // may come from another axis.
        const auto p = rotateAxisPoint(from, to, array[3 * k], array[3 * k + 1], array[3 * k + 2]);
        array[3 * k] = p[0];
        array[3 * k + 1] = p[1];
        array[3 * k + 2] = p[2];
        return p;
    };
    for (std::size_t k = 0; 3 * k + 2 < vertices.size(); ++k) {
        const auto p = turn(vertices, k);
        // The loop is bounded by the vertices only, so there must be a normal for each one.
        const auto n = turn(normals, k);
        if (8 * k + 5 < interleavedVertices.size()) {
            float* record = &interleavedVertices[8 * k];
            record[0] = p[0], record[1] = p[1], record[2] = p[2];
            record[3] = n[0], record[4] = n[1], record[5] = n[2];
        }
    }
}

const char* IndexedMesh::upAxisName(int axis)
{
    if (axis == 1) return "X";
    if (axis == 2) return "Y";
    return "Z";
}

void IndexedMesh::printCounts(std::ostream& out) const
{
    // Counts are whole groups: 36 indices print as 12 triangles, and a remainder is dropped.
    out << "Triangle Count: " << getTriangleCount() << '\n'
        << "   Index Count: " << getIndexCount() << '\n'
        << "  Vertex Count: " << getVertexCount() << '\n'
        << "  Normal Count: " << getNormalCount() << '\n'
        << "TexCoord Count: " << getTexCoordCount() << std::endl;
}
