/*
 * Turns a mesh view into OBJ, PLY or binary STL bytes, with the bounds and facet normals computed
 * from the same scaled positions. OBJ and PLY format one record at a time into an OutputBuffer and
 * call spill after each, which both bounds the memory used and reports a failed sink early; finish
 * hands over the rest. STL uses that buffer for its header only, then formats fixed-size records
 * in large groups with threads and writes each group straight to the sink. A false return can
 * leave part of the file already in the sink.
 */
#include "MeshWriters.h"

#include "ClosedMesh.h"
#include "IndexedMesh.h"
#include "OutputBuffer.h"
#include "FloatText.h"
#include "Parallel.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace meshfiles {

namespace {

// The space goes before each value, so a prefix "v" and the values 1, 2, 3 give "v 1 2 3" with no
// trailing blank.
void appendFloats(OutputBuffer& out, const char* prefix, const float* values, int count)
{
    out.append(prefix);
    for (int c = 0; c < count; ++c) {
        out.put(' ');
        out.appendFloat(values[c]);
    }
    out.put('\n');
}

}  // namespace

// The result is four spans that own nothing, so it is valid only while the mesh's arrays stay
// alive and unchanged.
MeshArrays meshArrays(const IndexedMesh& mesh)
{
    return {mesh.getVertices(), mesh.getNormals(), mesh.getTexCoords(), mesh.getIndices()};
}

std::string formatFloat(float value)
{
    char text[32];
    return std::string(text, nineDigitFloatText(text, text + sizeof text, value));
}

// p is an entry of the view's position list, not a vertex of the shape's arrays; a caller holding
// a vertex goes through positionOf first, as writePly does.
std::array<float, 3> scaledPosition(const MeshView& mesh, std::size_t p, float scale)
{
    const float* position = mesh.position(p);
    return {position[0] * scale, position[1] * scale, position[2] * scale};
}

float Bounds::largestExtent() const
{
    return std::max({max[0] - min[0], max[1] - min[1], max[2] - min[2]});
}

Bounds positionBounds(const MeshView& mesh, float scale)
{
    Bounds bounds;
    const std::size_t count = mesh.positionCount();
    // Position 0 is read unconditionally below, so an empty view has to leave here, with the zeros
    // Bounds starts from.
    if (count == 0)
        return bounds;
    // Starting from a real position rather than from zero keeps the origin out of the box: x
    // running from 2 to 5 gives an extent of 3, not 5. Scaling comes before comparing, so min
    // stays below max for a negative scale too.
    bounds.min = bounds.max = scaledPosition(mesh, 0, scale);
    for (std::size_t p = 1; p < count; ++p) {
        const std::array<float, 3> position = scaledPosition(mesh, p, scale);
        for (int c = 0; c < 3; ++c) {
            bounds.min[c] = std::min(bounds.min[c], position[c]);
            bounds.max[c] = std::max(bounds.max[c], position[c]);
        }
    }
    return bounds;
}

std::array<float, 3> facetNormal(const float* a, const float* b, const float* c)
{
    // Doubles keep tiny triangles alive: edges of 1e-15 give a cross product near 1e-30, whose
    // square, 1e-60, would underflow to 0 in float.
    double e1[3], e2[3];
    for (int k = 0; k < 3; ++k) {
        e1[k] = static_cast<double>(b[k]) - a[k];
        e2[k] = static_cast<double>(c[k]) - a[k];
    }
    // The cross product e1 x e2, whose direction follows the corner order: (0,0,0), (1,0,0),
    // (0,1,0) give (0,0,1), and swapping two corners flips it.
    const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                         e1[0] * e2[1] - e1[1] * e2[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Written as a negated comparison so that a NaN length is caught along with zero; dividing by
    // any of these would put NaN or meaningless values in the file.
    if (!(length > 0.0) || !std::isfinite(length))
        return {0.0f, 0.0f, 0.0f};
    return {static_cast<float>(n[0] / length), static_cast<float>(n[1] / length),
            static_cast<float>(n[2] / length)};
}

bool writeObj(const MeshView& mesh, const WriteSettings& settings, ByteSink& sink)
{
    OutputBuffer out(sink);
    out.append("# ");
    out.append(settings.comment);
    out.put('\n');
    for (std::size_t p = 0; p < mesh.positionCount(); ++p) {
        appendFloats(out, "v", scaledPosition(mesh, p, settings.scale).data(), 3);
        if (!out.spill())
            return false;
    }
    for (std::size_t t = 0; t < mesh.texCoordCount(); ++t) {
        appendFloats(out, "vt", mesh.texCoord(t), 2);
        if (!out.spill())
            return false;
    }
    for (std::size_t n = 0; n < mesh.normalCount(); ++n) {
        appendFloats(out, "vn", mesh.normal(n), 3);
        if (!out.spill())
            return false;
    }
    // The three lists are complete by now, and each corner names its entries in them by number.
    // Position, texture coordinate and normal are looked up separately, because in a closed view
    // several vertices share a position but keep their own normals.
    const std::span<const std::uint32_t> indices = mesh.arrays().indices;
    // Testing f + 2 leaves out an incomplete triangle at the end of the indices.
    for (std::size_t f = 0; f + 2 < indices.size(); f += 3) {
        out.put('f');
        for (std::size_t c = 0; c < 3; ++c) {
            const std::uint32_t vertex = indices[f + c];
            out.put(' ');
            // OBJ counts from 1, so entry 0 is written as 1. The sum is made in 64 bits because
            // the largest 32-bit number plus 1 would wrap to 0.
            out.appendUnsigned(std::uint64_t{mesh.positionOf(vertex)} + 1);
            out.put('/');
            out.appendUnsigned(std::uint64_t{mesh.texCoordOf(vertex)} + 1);
            out.put('/');
            out.appendUnsigned(std::uint64_t{mesh.normalOf(vertex)} + 1);
        }
        out.put('\n');
        if (!out.spill())
            return false;
    }
    return out.finish();
}

bool writePly(const MeshView& mesh, const WriteSettings& settings, bool binary, ByteSink& sink)
{
    const MeshArrays& arrays = mesh.arrays();
    // The header states both counts before any data, so the loops below must write exactly this
    // many records.
    const std::size_t vertexCount = arrays.vertexCount();
    const std::size_t triangleCount = arrays.triangleCount();
    OutputBuffer out(sink);
    out.append("ply\n");
    out.append(binary ? "format binary_little_endian 1.0\n" : "format ascii 1.0\n");
    out.append("comment ");
    out.append(settings.comment);
    out.append("\nelement vertex ");
    out.appendUnsigned(vertexCount);
    out.append("\nproperty float x\nproperty float y\nproperty float z\n"
               "property float nx\nproperty float ny\nproperty float nz\n"
               "property float s\nproperty float t\n"
               "element face ");
    out.appendUnsigned(triangleCount);
    out.append("\nproperty list uchar uint vertex_indices\nend_header\n");

    for (std::size_t k = 0; k < vertexCount; ++k) {
        // Vertex k is first mapped to its shared position, so copies of one corner get identical
        // coordinates while the normal and texture coordinate stay those of k.
        const std::array<float, 3> position =
            scaledPosition(mesh, mesh.positionOf(static_cast<std::uint32_t>(k)), settings.scale);
        const float values[8] = {position[0],
                                 position[1],
                                 position[2],
                                 arrays.normals[3 * k],
                                 arrays.normals[3 * k + 1],
                                 arrays.normals[3 * k + 2],
                                 arrays.texCoords[2 * k],
                                 arrays.texCoords[2 * k + 1]};
        for (int c = 0; c < 8; ++c) {
            if (binary) {
                out.appendF32(values[c]);
                continue;
            }
            if (c > 0)
                out.put(' ');
            out.appendFloat(values[c]);
        }
        if (!binary)
            out.put('\n');
        if (!out.spill())
            return false;
    }
    for (std::size_t f = 0; f < triangleCount; ++f) {
        if (binary) {
            // The list length is the byte of value 3 here, as the header's uchar says, but the
            // digit '3' in the ASCII form. A binary face thus takes 1 + 3 * 4 = 13 bytes.
            out.put(static_cast<char>(3));
            for (std::size_t c = 0; c < 3; ++c)
                out.appendU32(arrays.indices[3 * f + c]);
        } else {
            out.put('3');
            for (std::size_t c = 0; c < 3; ++c) {
                out.put(' ');
                out.appendUnsigned(arrays.indices[3 * f + c]);
            }
            out.put('\n');
        }
        if (!out.spill())
            return false;
    }
    return out.finish();
}

namespace {

// Twelve 4-byte floats (the normal and three corners) and 2 attribute bytes: 48 + 2.
constexpr std::size_t kStlRecordBytes = 50;
// a group of records is formatted by several threads at once and then written whole: about
// sixteen of the buffer's blocks, a few percent of a big mesh's arrays
constexpr std::size_t kStlGroupRecords = 16 * OutputBuffer::blockSize / kStlRecordBytes;
// one more thread for every so many records of a group, none below twice as many
constexpr std::size_t kStlRecordsPerThread = 8192;

// Triangle f's 50-byte record at `at`: normal, three corners, no attribute bytes.
void formatStlRecord(const MeshView& mesh, std::size_t f, float scale, char* at)
{
    const std::span<const std::uint32_t> indices = mesh.arrays().indices;
    std::array<float, 3> corner[3];
    for (std::size_t c = 0; c < 3; ++c) {
        const float* p = mesh.positionAtVertex(indices[3 * f + c]);
        // The same multiplication as scaledPosition, so a corner has the same bits here as in the
        // other formats.
        corner[c] = {p[0] * scale, p[1] * scale, p[2] * scale};
    }
    const auto put = [&at](float value) { at = putLittleEndian(at, portable::bit_cast<std::uint32_t>(value)); };
    // Taken from the scaled corners, so it belongs to the facet as written; the shape's own
    // normals are not used.
    for (float component : facetNormal(corner[0].data(), corner[1].data(), corner[2].data()))
        put(component);
    for (const std::array<float, 3>& p : corner)
        for (float component : p)
            put(component);
    // Each put moved `at` on by 4 bytes, so after twelve floats it stands at byte 48 of the
    // record.
    at[0] = at[1] = 0;
}

}  // namespace

bool writeStl(const MeshView& mesh, const WriteSettings& settings, ByteSink& sink)
{
    const std::size_t triangleCount = mesh.arrays().triangleCount();
    {
        // The block ends this buffer's use before the records go directly to the sink; a header
        // still held in it would land after them.
        OutputBuffer out(sink);
        char header[80] = {};
        std::memcpy(header, settings.comment.data(), std::min<std::size_t>(settings.comment.size(), 79));
        out.append(std::string_view(header, sizeof header));
        out.appendU32(static_cast<std::uint32_t>(triangleCount));
        if (!out.finish())
            return false;
    }
    // every record depends on its triangle alone, so threads may format a group's records in
    // any order and the bytes are the same
    // left unset: every byte is a record's before it is written
    const std::unique_ptr<char[]> group =
        portable::make_unique_for_overwrite<char[]>(std::min(triangleCount, kStlGroupRecords) * kStlRecordBytes);
    // With 400000 triangles the first pass takes 335544 records and the second the remaining
    // 64456. Without triangles nothing runs and the file is the 84 bytes of header and count.
    for (std::size_t first = 0; first < triangleCount; first += kStlGroupRecords) {
        const std::size_t count = std::min(kStlGroupRecords, triangleCount - first);
        // r counts within the group and first + r within the mesh. Ranges do not overlap, so each
        // thread writes its own 50-byte slots and needs no lock.
        forEachRange(count, 0, kStlRecordsPerThread, kStlRecordsPerThread, [&](std::size_t from, std::size_t to) {
            for (std::size_t r = from; r < to; ++r)
                formatStlRecord(mesh, first + r, settings.scale, group.get() + r * kStlRecordBytes);
        });
        if (!sink.write(std::string_view(group.get(), count * kStlRecordBytes)))
            return false;
    }
    return true;
}

}  // namespace meshfiles
