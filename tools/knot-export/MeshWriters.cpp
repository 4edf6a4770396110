/*
 * Encodes a mesh's arrays as a complete OBJ, PLY or STL file in one string. Each writer puts its
 * header first and then walks vertices and triangles in array order, using small append helpers:
 * std::to_chars for text, byte shifts for binary. The arrays are taken as consistent and are not
 * checked, so normals and texture coordinates must cover every vertex and each index must be below
 * the vertex count.
 */
#include "MeshWriters.h"

#include "IndexedMesh.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace knotexport {

namespace {

// std::to_chars ignores the locale, so the point stays '.'. The longest results, such as
// -1.17549435e-38, have 15 characters, so the buffer cannot run out and the error code is not
// read.
void appendFloat(std::string& out, float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9);
    out.append(buffer, result.ptr);
}

void appendUnsigned(std::string& out, std::uint64_t value)
{
    // The largest 64-bit number has 20 digits.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Each number brings its own leading blank, so a line has none at its end. `at` counts floats, not
// vertices.
void appendFloats(std::string& out, const char* prefix, std::span<const float> values, std::size_t at,
                  std::size_t count)
{
    out += prefix;
    for (std::size_t c = 0; c < count; ++c) {
        out += ' ';
        appendFloat(out, values[at + c]);
    }
    out += '\n';
}

// Shifting picks bytes by value, low byte first, so the host's byte order does not matter: 3
// becomes 03 00 00 00.
void appendU32(std::string& out, std::uint32_t value)
{
    const char bytes[4] = {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff),
                           static_cast<char>((value >> 16) & 0xff), static_cast<char>((value >> 24) & 0xff)};
    out.append(bytes, 4);
}

void appendF32(std::string& out, float value)
{
    // Copying the bits keeps the value exact: 1.0f has the bits 0x3f800000 and is written 00 00 80
    // 3f.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    appendU32(out, bits);
}

}  // namespace

// The spans own nothing, so the mesh must outlive them and stay unchanged.
MeshArrays meshArrays(const IndexedMesh& mesh)
{
    return {mesh.getVertices(), mesh.getNormals(), mesh.getTexCoords(), mesh.getIndices()};
}

std::string formatFloat(float value)
{
    std::string text;
    appendFloat(text, value);
    return text;
}

std::array<float, 3> facetNormal(const float* a, const float* b, const float* c)
{
    // Edges and products are kept in double so that tiny triangles do not vanish. Edges of 1e-30
    // give a cross product near 1e-60, far below the smallest float, and its square of 1e-120
    // still fits a double.
    double e1[3], e2[3];
    for (int k = 0; k < 3; ++k) {
        e1[k] = static_cast<double>(b[k]) - a[k];
        e2[k] = static_cast<double>(c[k]) - a[k];
    }
    const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                         e1[0] * e2[1] - e1[1] * e2[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // The negated test also catches a NaN length, so bad corners give a zero normal rather than a
    // division by zero or NaN.
    if (!(length > 0.0) || !std::isfinite(length))
        return {0.0f, 0.0f, 0.0f};
    return {static_cast<float>(n[0] / length), static_cast<float>(n[1] / length),
            static_cast<float>(n[2] / length)};
}

std::string writeObj(const MeshArrays& mesh, std::string_view comment)
{
    std::string out;
    out += "# ";
    out += comment;
    out += '\n';
    const std::size_t vertexCount = mesh.vertexCount();
    // Positions, texture coordinates and normals go out in three blocks of the same vertex order,
    // which is what lets a face use one number for all three.
    for (std::size_t k = 0; k < vertexCount; ++k)
        appendFloats(out, "v", mesh.vertices, 3 * k, 3);
    for (std::size_t k = 0; k < vertexCount; ++k)
        appendFloats(out, "vt", mesh.texCoords, 2 * k, 2);
    for (std::size_t k = 0; k < vertexCount; ++k)
        appendFloats(out, "vn", mesh.normals, 3 * k, 3);
    // every vertex carries its own texture coordinate and normal, so the three numbers agree
    for (std::size_t f = 0; f < mesh.triangleCount(); ++f) {
        out += 'f';
        for (std::size_t c = 0; c < 3; ++c) {
            // OBJ counts from 1. Widening before the addition keeps the largest 32-bit index from
            // wrapping to 0; index 0 is written as 1/1/1.
            const std::uint64_t number = std::uint64_t{mesh.indices[3 * f + c]} + 1;
            out += ' ';
            for (int repeat = 0; repeat < 3; ++repeat) {
                if (repeat > 0)
                    out += '/';
                appendUnsigned(out, number);
            }
        }
        out += '\n';
    }
    return out;
}

// The header's property order is a contract with both bodies below: position, normal, then texture
// coordinate. A change to it has to be made in all three places.
std::string writePly(const MeshArrays& mesh, std::string_view comment, bool binary)
{
    const std::size_t vertexCount = mesh.vertexCount();
    const std::size_t triangleCount = mesh.triangleCount();
    std::string out;
    out += "ply\n";
    out += binary ? "format binary_little_endian 1.0\n" : "format ascii 1.0\n";
    out += "comment ";
    out += comment;
    out += "\nelement vertex ";
    appendUnsigned(out, vertexCount);
    out += "\nproperty float x\nproperty float y\nproperty float z\n"
           "property float nx\nproperty float ny\nproperty float nz\n"
           "property float s\nproperty float t\n"
           "element face ";
    appendUnsigned(out, triangleCount);
    out += "\nproperty list uchar uint vertex_indices\nend_header\n";

    if (binary) {
        // A vertex is 8 floats of 4 bytes, 32 in all; a face is one count byte and three 4-byte
        // indices, 13 in all.
        out.reserve(out.size() + vertexCount * 32 + triangleCount * 13);
        for (std::size_t k = 0; k < vertexCount; ++k) {
            for (std::size_t c = 0; c < 3; ++c)
                appendF32(out, mesh.vertices[3 * k + c]);
            for (std::size_t c = 0; c < 3; ++c)
                appendF32(out, mesh.normals[3 * k + c]);
            appendF32(out, mesh.texCoords[2 * k]);
            appendF32(out, mesh.texCoords[2 * k + 1]);
        }
        for (std::size_t f = 0; f < triangleCount; ++f) {
            // The list length is declared uchar, so the 3 is one raw byte here and the character
            // '3' in the ASCII body.
            out += static_cast<char>(3);
            for (std::size_t c = 0; c < 3; ++c)
                appendU32(out, mesh.indices[3 * f + c]);
        }
        return out;
    }
    for (std::size_t k = 0; k < vertexCount; ++k) {
        const float values[8] = {mesh.vertices[3 * k], mesh.vertices[3 * k + 1], mesh.vertices[3 * k + 2],
                                 mesh.normals[3 * k],  mesh.normals[3 * k + 1],  mesh.normals[3 * k + 2],
                                 mesh.texCoords[2 * k], mesh.texCoords[2 * k + 1]};
        for (int c = 0; c < 8; ++c) {
            if (c > 0)
                out += ' ';
            appendFloat(out, values[c]);
        }
        out += '\n';
    }
    for (std::size_t f = 0; f < triangleCount; ++f) {
        out += '3';
        for (std::size_t c = 0; c < 3; ++c) {
            out += ' ';
            appendUnsigned(out, mesh.indices[3 * f + c]);
        }
        out += '\n';
    }
    return out;
}

std::string writeStl(const MeshArrays& mesh, std::string_view comment)
{
    const std::size_t triangleCount = mesh.triangleCount();
    std::string out(80, '\0');
    // Copying at most 79 bytes leaves the last header byte zero, so the comment is always
    // terminated.
    std::memcpy(out.data(), comment.data(), std::min<std::size_t>(comment.size(), 79));
    // 84 is the header plus the 4-byte count. A triangle takes 50: twelve floats of 4 bytes and a
    // 2-byte field.
    out.reserve(84 + triangleCount * 50);
    appendU32(out, static_cast<std::uint32_t>(triangleCount));
    for (std::size_t f = 0; f < triangleCount; ++f) {
        const float* corner[3];
        for (std::size_t c = 0; c < 3; ++c)
            corner[c] = &mesh.vertices[3 * std::size_t{mesh.indices[3 * f + c]}];
        // The normal is computed from the corners, not taken from the vertex normals. A collinear
        // triangle gets zeros but is still written, so the count above stays true.
        for (float component : facetNormal(corner[0], corner[1], corner[2]))
            appendF32(out, component);
        for (const float* p : corner)
            for (int c = 0; c < 3; ++c)
                appendF32(out, p[c]);
        // The format ends each triangle with a 2-byte attribute count, left at zero.
        out.append(2, '\0');
    }
    return out;
}

}  // namespace knotexport
