#include "IndexedMesh.h"

#include <GL/gl.h>

#include <cmath>
#include <ostream>
#include <utility>

std::array<float, 3> IndexedMesh::faceNormal(float x1, float y1, float z1,
                                             float x2, float y2, float z2,
                                             float x3, float y3, float z3)
{
    const float ex1 = x2 - x1, ey1 = y2 - y1, ez1 = z2 - z1;
    const float ex2 = x3 - x1, ey2 = y3 - y1, ez2 = z3 - z1;
    const float nx = ey1 * ez2 - ez1 * ey2;
    const float ny = ez1 * ex2 - ex1 * ez2;
    const float nz = ex1 * ey2 - ey1 * ex2;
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
    if (from == 1 && to == 2) return {-y, x, z};
    if (from == 1 && to == 3) return {-z, y, x};
    if (from == 2 && to == 1) return {y, -x, z};
    if (from == 2 && to == 3) return {x, -z, y};
    if (from == 3 && to == 1) return {z, y, -x};
    if (from == 3 && to == 2) return {x, z, -y};
    return {x, y, z};
}

void IndexedMesh::addVertex(float x, float y, float z)
{
    vertices.push_back(x);
    vertices.push_back(y);
    vertices.push_back(z);
}

void IndexedMesh::addNormal(float nx, float ny, float nz)
{
    normals.push_back(nx);
    normals.push_back(ny);
    normals.push_back(nz);
}

void IndexedMesh::addTexCoord(float s, float t)
{
    texCoords.push_back(s);
    texCoords.push_back(t);
}

void IndexedMesh::addIndices(std::uint32_t i1, std::uint32_t i2, std::uint32_t i3)
{
    indices.push_back(i1);
    indices.push_back(i2);
    indices.push_back(i3);
}

void IndexedMesh::addLineIndices(std::uint32_t i1, std::uint32_t i2)
{
    lineIndices.push_back(i1);
    lineIndices.push_back(i2);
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
    std::vector<float>().swap(interleavedVertices);
    for (std::size_t k = 0; 3 * k < vertices.size(); ++k) {
        interleavedVertices.push_back(vertices[3 * k]);
        interleavedVertices.push_back(vertices[3 * k + 1]);
        interleavedVertices.push_back(vertices[3 * k + 2]);
        interleavedVertices.push_back(normals[3 * k]);
        interleavedVertices.push_back(normals[3 * k + 1]);
        interleavedVertices.push_back(normals[3 * k + 2]);
        interleavedVertices.push_back(texCoords[2 * k]);
        interleavedVertices.push_back(texCoords[2 * k + 1]);
    }
}

void IndexedMesh::flipNormals()
{
    for (std::size_t k = 0; 3 * k + 2 < normals.size(); ++k) {
        for (std::size_t c = 0; c < 3; ++c) {
            normals[3 * k + c] = -normals[3 * k + c];
            if (8 * k + 3 + c < interleavedVertices.size())
                interleavedVertices[8 * k + 3 + c] = normals[3 * k + c];
        }
    }
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
        std::swap(indices[i], indices[i + 2]);
}

void IndexedMesh::rotateUpAxis(int from, int to)
{
    auto turn = [from, to](std::vector<float>& array, std::size_t k) {
        const auto p = rotateAxisPoint(from, to, array[3 * k], array[3 * k + 1], array[3 * k + 2]);
        array[3 * k] = p[0];
        array[3 * k + 1] = p[1];
        array[3 * k + 2] = p[2];
        return p;
    };
    for (std::size_t k = 0; 3 * k + 2 < vertices.size(); ++k) {
        const auto p = turn(vertices, k);
        const auto n = turn(normals, k);
        if (8 * k + 5 < interleavedVertices.size()) {
            float* record = &interleavedVertices[8 * k];
            record[0] = p[0], record[1] = p[1], record[2] = p[2];
            record[3] = n[0], record[4] = n[1], record[5] = n[2];
        }
    }
}

void IndexedMesh::drawSurface() const
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    const float* base = interleavedVertices.data();
    glVertexPointer(3, GL_FLOAT, interleavedStride, base);
    glNormalPointer(GL_FLOAT, interleavedStride, base ? base + 3 : nullptr);
    glTexCoordPointer(2, GL_FLOAT, interleavedStride, base ? base + 6 : nullptr);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, indices.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void IndexedMesh::beginUnlitDraw(const float colour[4], const float* positions)
{
    glColor4fv(colour);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, colour);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions);
}

void IndexedMesh::endUnlitDraw()
{
    glDisableClientState(GL_VERTEX_ARRAY);
    // on afterwards whatever they were before: the frame relies on both being on
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
}

void IndexedMesh::drawEdges(const float colour[4]) const
{
    // the separate position array, not the interleaved one
    beginUnlitDraw(colour, vertices.data());
    glDrawElements(GL_LINES, static_cast<GLsizei>(lineIndices.size()), GL_UNSIGNED_INT, lineIndices.data());
    endUnlitDraw();
}

void IndexedMesh::drawSurfaceWithEdges(const float colour[4]) const
{
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    drawSurface();
    glDisable(GL_POLYGON_OFFSET_FILL);
    drawEdges(colour);
}

const char* IndexedMesh::upAxisName(int axis)
{
    if (axis == 1) return "X";
    if (axis == 2) return "Y";
    return "Z";
}

void IndexedMesh::printCounts(std::ostream& out) const
{
    out << "Triangle Count: " << getTriangleCount() << '\n'
        << "   Index Count: " << getIndexCount() << '\n'
        << "  Vertex Count: " << getVertexCount() << '\n'
        << "  Normal Count: " << getNormalCount() << '\n'
        << "TexCoord Count: " << getTexCoordCount() << std::endl;
}
