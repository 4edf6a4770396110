// Mesh file encoders: Wavefront OBJ, PLY (binary little-endian or ASCII) and
// binary STL, each returning the complete file. Floats in text formats carry
// 9 significant digits, enough for every float to read back bit for bit.
// Binary formats are little-endian whatever the host is.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class IndexedMesh;

namespace knotexport {

// The arrays of an indexed mesh: 3 floats a vertex position and normal, 2 a
// texture coordinate, 3 vertex numbers a triangle, every one below the vertex count.
struct MeshArrays {
    std::span<const float> vertices;
    std::span<const float> normals;
    std::span<const float> texCoords;
    std::span<const std::uint32_t> indices;

    std::size_t vertexCount() const { return vertices.size() / 3; }
    std::size_t triangleCount() const { return indices.size() / 3; }
};

MeshArrays meshArrays(const IndexedMesh& mesh);

// A float as text with 9 significant digits and '.' as the point, whatever the locale.
std::string formatFloat(float value);

// Unit normal of the triangle a, b, c (counter-clockwise front), or 0 when its corners
// are collinear. Unlike the shapes' faceNormal it has no absolute area threshold, so a
// small model keeps its normals.
std::array<float, 3> facetNormal(const float* a, const float* b, const float* c);

// `comment` is one line of free text (no line break) put where each format allows one.
std::string writeObj(const MeshArrays& mesh, std::string_view comment);
std::string writePly(const MeshArrays& mesh, std::string_view comment, bool binary);
// The 80-byte header holds `comment` cut to 79 bytes, padded with zeros (readers print it
// as a C string); it must not begin with "solid", which makes readers take the file for
// ASCII STL.
std::string writeStl(const MeshArrays& mesh, std::string_view comment);

}  // namespace knotexport
