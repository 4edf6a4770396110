// IndexedMesh: the storage and drawing core shared by the procedural shapes.
//
// A mesh is five separate arrays filled by a shape's build (positions, normals,
// texture coordinates, triangle indices, edge indices) plus one interleaved
// array derived from the first three. Triangles are counter-clockwise seen from
// the side their normals point to. Geometry is single precision throughout.
//
// Only the draw operations touch OpenGL; everything else runs without a context.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <vector>

// 1 = X, 2 = Y, 3 = Z. Shapes are generated Z up and turned by 90 degrees.
enum UpAxis : int { X = 1, Y = 2, Z = 3 };

// One interleaved record: position, normal, texture coordinate; 32 bytes, no gaps.
struct InterleavedVertex {
    float x, y, z;
    float nx, ny, nz;
    float s, t;
};
static_assert(sizeof(InterleavedVertex) == 32);

class IndexedMesh {
public:
    // Unit normal of triangle (a, b, c); exactly (0, 0, 0) when the cross product of its edges
    // is 1e-6 long or less (or NaN): degenerate triangles never yield NaN.
    static std::array<float, 3> faceNormal(float x1, float y1, float z1,
                                           float x2, float y2, float z2,
                                           float x3, float y3, float z3);

    // One of the six 90-degree turns that carry axis `from` onto axis `to`;
    // returns the point unchanged for any other pair.
    static std::array<float, 3> rotateAxisPoint(int from, int to, float x, float y, float z);

    const std::vector<float>& getVertices() const { return vertices; }
    const std::vector<float>& getNormals() const { return normals; }
    const std::vector<float>& getTexCoords() const { return texCoords; }
    const std::vector<std::uint32_t>& getIndices() const { return indices; }
    const std::vector<std::uint32_t>& getLineIndices() const { return lineIndices; }
    const std::vector<float>& getInterleavedVertices() const { return interleavedVertices; }
    int getInterleavedStride() const { return interleavedStride; }

    std::uint32_t getVertexCount() const { return static_cast<std::uint32_t>(vertices.size()) / 3; }
    std::uint32_t getNormalCount() const { return static_cast<std::uint32_t>(normals.size()) / 3; }
    std::uint32_t getTexCoordCount() const { return static_cast<std::uint32_t>(texCoords.size()) / 2; }
    std::uint32_t getIndexCount() const { return static_cast<std::uint32_t>(indices.size()); }
    std::uint32_t getTriangleCount() const { return static_cast<std::uint32_t>(indices.size()) / 3; }

    // Reverses every normal (both copies) and the winding of every triangle; twice is a no-op.
    void flipNormals();

    // Filled, lit, textured triangles from the interleaved array; sets no state of its own.
    void drawSurface() const;
    // Edge segments in `colour`, unlit and untextured; leaves lighting and texturing enabled.
    void drawEdges(const float colour[4]) const;
    // The surface pushed back by a polygon offset, then the edges on top.
    void drawSurfaceWithEdges(const float colour[4]) const;

protected:
    IndexedMesh() = default;
    ~IndexedMesh() = default;

    void addVertex(float x, float y, float z);
    void addNormal(float nx, float ny, float nz);
    void addTexCoord(float s, float t);
    void addIndices(std::uint32_t i1, std::uint32_t i2, std::uint32_t i3);
    void addLineIndices(std::uint32_t i1, std::uint32_t i2);

    // Empties and releases the five build arrays; the interleaved array stays.
    void clearArrays();
    // Rebuilds the interleaved array from the separate ones, from released storage.
    void buildInterleaved();
    // Turns positions and normals (both copies) by rotateAxisPoint; records no axis.
    void rotateUpAxis(int from, int to);

    // Unlit, untextured drawing in one colour from a tightly packed position
    // array: begin sets the colour and front diffuse and enables the vertex
    // array; end disables it and switches lighting and texturing on again.
    static void beginUnlitDraw(const float colour[4], const float* positions);
    static void endUnlitDraw();

    // "X" for 1, "Y" for 2, "Z" for anything else, as the reports print it.
    static const char* upAxisName(int axis);
    // The five count lines that end every shape report; the last one flushes.
    void printCounts(std::ostream& out) const;

    std::vector<float> vertices;
    std::vector<float> normals;
    std::vector<float> texCoords;
    std::vector<std::uint32_t> indices;
    std::vector<std::uint32_t> lineIndices;
    std::vector<float> interleavedVertices;
    int interleavedStride = 32;
};
