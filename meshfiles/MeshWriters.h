// Mesh file encoders: Wavefront OBJ, PLY (binary little-endian or ASCII) and
// binary STL, each streaming the file into a ByteSink as it is formatted.
// They write what a MeshView lists: the shape's arrays as built, or its closed
// mesh, whose shared corners every format writes with the same bits.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class IndexedMesh;

namespace meshfiles {

class ByteSink;
class MeshView;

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

// What every encoder is given beside the mesh.
struct WriteSettings {
    std::string comment;  // one line of free text (no line break), put where the format allows one
    float scale = 1.0f;   // multiplies every position; normals stay as they are
};

// A float as text with 9 significant digits and '.' as the point, whatever the locale.
std::string formatFloat(float value);

// Position p of the view multiplied by `scale`, the way every encoder writes it.
std::array<float, 3> scaledPosition(const MeshView& mesh, std::size_t p, float scale);

// Smallest and largest coordinate on each axis of the view's positions times `scale`;
// all zeros for a mesh without positions.
struct Bounds {
    std::array<float, 3> min{}, max{};
    float largestExtent() const;
};
Bounds positionBounds(const MeshView& mesh, float scale);

// Unit normal of the triangle a, b, c (counter-clockwise front), or 0 when its corners
// are collinear. Unlike the shapes' faceNormal it has no absolute area threshold, so a
// small model keeps its normals.
std::array<float, 3> facetNormal(const float* a, const float* b, const float* c);

// Each returns false as soon as the sink refuses bytes.
// OBJ: positions, texture coordinates and normals as three lists, faces v/vt/vn.
bool writeObj(const MeshView& mesh, const WriteSettings& settings, ByteSink& sink);
// PLY: one record per vertex of the shape's arrays (x y z nx ny nz s t), positions from the view.
bool writePly(const MeshView& mesh, const WriteSettings& settings, bool binary, ByteSink& sink);
// The 80-byte header holds the comment cut to 79 bytes, padded with zeros (readers print
// it as a C string); it must not begin with "solid", which makes readers take the file for
// ASCII STL.
bool writeStl(const MeshView& mesh, const WriteSettings& settings, ByteSink& sink);

}  // namespace meshfiles
