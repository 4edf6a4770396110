// IndexedMesh: the storage and drawing core shared by the procedural shapes.
//
// A mesh is five separate arrays filled by a shape's build (positions, normals,
// texture coordinates, triangle indices, edge indices) plus one interleaved
// array derived from the first three. Triangles are counter-clockwise seen from
// the side their normals point to. Geometry is single precision throughout.
//
// Only the draw operations touch OpenGL; they are defined apart, in shapes/gl/
// (library shapes_gl), so that geometry alone links no GL.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <vector>

// A full turn and half of it, as the 32-bit floats nearest to 2 pi and pi: every
// angle of the shapes is measured against these.
inline constexpr float kFullTurn = 6.2831855f;
inline constexpr float kHalfTurn = 3.1415927f;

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

    std::uint32_t getVertexCount() const { return countOf(vertices.size(), 3); }
    std::uint32_t getNormalCount() const { return countOf(normals.size(), 3); }
    std::uint32_t getTexCoordCount() const { return countOf(texCoords.size(), 2); }
    std::uint32_t getIndexCount() const { return countOf(indices.size(), 1); }
    std::uint32_t getTriangleCount() const { return countOf(indices.size(), 3); }

    // Reverses every normal (both copies) and the winding of every triangle; twice is a no-op.
    void flipNormals();
    // Turns positions and normals (both copies) by rotateAxisPoint; records no axis. A shape
    // with points of its own beside the mesh turns them too.
    virtual void rotateUpAxis(int from, int to);

    // Filled, lit, textured triangles from the interleaved array; sets no state of its own.
    void drawSurface() const;
    // Edge segments in `colour`, unlit and untextured; leaves lighting and texturing enabled.
    void drawEdges(const float colour[4]) const;
    // The surface pushed back by a polygon offset, then the edges on top.
    void drawSurfaceWithEdges(const float colour[4]) const;

protected:
    IndexedMesh() = default;
    virtual ~IndexedMesh() = default;

    // Appends one element each; inline, since a hand-filled mesh makes one call per float group.
    void addVertex(float x, float y, float z) { vertices.insert(vertices.end(), {x, y, z}); }
    void addNormal(float nx, float ny, float nz) { normals.insert(normals.end(), {nx, ny, nz}); }
    void addTexCoord(float s, float t) { texCoords.insert(texCoords.end(), {s, t}); }
    void addIndices(std::uint32_t i1, std::uint32_t i2, std::uint32_t i3) { indices.insert(indices.end(), {i1, i2, i3}); }
    void addLineIndices(std::uint32_t i1, std::uint32_t i2) { lineIndices.insert(lineIndices.end(), {i1, i2}); }

    // Whole groups of `perItem` in an array of `elements`, divided at full width: a mesh of more
    // than 2^32 floats still counts right as long as the count itself fits 32 bits.
    static constexpr std::uint32_t countOf(std::size_t elements, std::size_t perItem)
    {
        return static_cast<std::uint32_t>(elements / perItem);
    }

    // Empties and releases the five build arrays (and a shape's own arrays); the interleaved array stays.
    virtual void clearArrays();
    // Rebuilds the interleaved array from the separate ones, allocated once at its final size.
    void buildInterleaved();
    // The end of every build: the interleaved array, then the turn from Z up to `upAxis`.
    void finishBuild(int upAxis);
    // The turn alone, for a build that wrote its interleaved records itself.
    void turnFromZUp(int upAxis);

    // Gives `array` exactly `count` elements, to be overwritten: storage of exactly that size is
    // kept, any other is released and taken anew at that size, so a smaller mesh never holds
    // a bigger one's storage and nothing grows element by element.
    template <typename T>
    static void fitExactly(std::vector<T>& array, std::size_t count)
    {
        if (array.capacity() != count) {
            std::vector<T>().swap(array);
            array.reserve(count);
            adviseHugePages(array.data(), count * sizeof(T));
        }
        array.resize(count);
    }
    // Fresh storage is first touched by resize's zero fill, one fault per 4 KiB page (for a new
    // 9000 x 180 knot those faults cost several times the rebuild itself), so a big array's
    // whole 2 MiB blocks ask the kernel for huge pages before that.
    static void adviseHugePages(void* start, std::size_t bytes);

    // The setters' one pattern: an argument equal to `current` changes nothing and returns false;
    // any other is stored as `limit` makes it (which may keep the old value) and returns true.
    template <typename T, typename Limit>
    static bool changeParameter(T& current, T value, Limit limit)
    {
        if (value == current)
            return false;
        current = limit(value);
        return true;
    }
    // The limits the setters apply: a count raised to its minimum; a radius stored only if > 0
    // (NaN never), otherwise the current one stays.
    static auto atLeast(int minimum)
    {
        return [minimum](int value) { return value < minimum ? minimum : value; };
    }
    static auto positiveOr(float current)
    {
        return [current](float value) { return value > 0.0f ? value : current; };
    }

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
