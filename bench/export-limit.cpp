// export-limit RECIPE OUTPUT SECTORS SIDES [BYTES]
//
// What an export of the knot cannot beat: the same knot built as knot-export
// builds it (the viewer's values, flat, Project), the same numbers it writes by
// default (the closed mesh: seam copies and quad corners joined, read through
// the MeshView every export writes through and gathered into plain arrays before anything is
// formatted), then written the cheapest way and made durable as knot-export
// makes its files (a temporary file beside OUTPUT, fsync, rename). RECIPE is
//   obj        the numbers of an OBJ file (v, vt, vn lines, then f lines of
//              three v/vt/vn triples) formatted with std::to_chars into a
//              buffer and written as it fills
//   ply-ascii  the same for an ASCII PLY file (8 floats a vertex line, then
//              "3 a b c" face lines)
//   gltf       the glTF buffer's bytes (positions, normals, texture coordinates,
//              indices) as base64 text, encoded 3 bytes to 4 characters by a
//              table into the buffer and written as it fills
//   3mf        the 3MF model's XML text formatted the same way, its CRC taken
//              and deflated by zlib at the level knot-export uses, and the
//              compressed bytes written
//   bytes      BYTES bytes, for a binary format: just the writing
//   gather     the build and the gathering of the closed mesh's lists, nothing written
//   none       the build alone, nothing written
// Floats carry 9 significant digits, as every text format here does. The few
// hundred bytes of fixed text (headers, JSON, zip records) are left out.
#include "ClosedMesh.h"
#include "TrefoilKnot.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace {

void writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            std::perror("export-limit: write");
            std::exit(1);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Formats into a buffer of its own and hands it on each time it fills: to the
// file, or through deflate to the file.
class Sink {
public:
    Sink(int fd, bool deflated) : fd(fd), buffer(1 << 20), compressed(deflated ? 1 << 20 : 0)
    {
        if (deflated && deflateInit2(&zip, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            std::fprintf(stderr, "export-limit: deflateInit2 failed\n");
            std::exit(1);
        }
    }

    void flush(bool last = false)
    {
        if (compressed.empty()) {
            writeAll(fd, buffer.data(), used);
            used = 0;
            return;
        }
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(used));
        zip.next_in = reinterpret_cast<Bytef*>(buffer.data());
        zip.avail_in = static_cast<uInt>(used);
        int result = Z_OK;
        do {
            zip.next_out = reinterpret_cast<Bytef*>(compressed.data());
            zip.avail_out = static_cast<uInt>(compressed.size());
            result = deflate(&zip, last ? Z_FINISH : Z_NO_FLUSH);
            writeAll(fd, compressed.data(), compressed.size() - zip.avail_out);
        } while (zip.avail_out == 0 || (last && result != Z_STREAM_END));
        used = 0;
        if (last)
            deflateEnd(&zip);
    }

    void room(std::size_t bytes)
    {
        if (buffer.size() - used < bytes)
            flush();
    }

    void text(std::string_view s)
    {
        room(s.size());
        std::memcpy(buffer.data() + used, s.data(), s.size());
        used += s.size();
    }

    void ch(char c)
    {
        room(1);
        buffer[used++] = c;
    }

    void number(float value)
    {
        room(32);
        char* at = buffer.data() + used;
        used += static_cast<std::size_t>(
            std::to_chars(at, at + 32, value, std::chars_format::general, 9).ptr - at);
    }

    void number(unsigned long long value)
    {
        room(24);
        char* at = buffer.data() + used;
        used += static_cast<std::size_t>(std::to_chars(at, at + 24, value).ptr - at);
    }

    // base64 of `size` bytes, a multiple of 3 but for the last call
    void base64(const unsigned char* data, std::size_t size)
    {
        static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (std::size_t k = 0; k + 3 <= size; k += 3) {
            room(4);
            const std::uint32_t bits = (std::uint32_t{data[k]} << 16) | (std::uint32_t{data[k + 1]} << 8) | data[k + 2];
            char* at = buffer.data() + used;
            at[0] = alphabet[bits >> 18];
            at[1] = alphabet[(bits >> 12) & 63];
            at[2] = alphabet[(bits >> 6) & 63];
            at[3] = alphabet[bits & 63];
            used += 4;
        }
        if (const std::size_t rest = size % 3; rest != 0) {
            const unsigned char* last = data + size - rest;
            const std::uint32_t bits = (std::uint32_t{last[0]} << 16) | (rest == 2 ? std::uint32_t{last[1]} << 8 : 0);
            const char tail[4] = {alphabet[bits >> 18], alphabet[(bits >> 12) & 63],
                                  rest == 2 ? alphabet[(bits >> 6) & 63] : '=', '='};
            text(std::string_view(tail, 4));
        }
    }

private:
    int fd;
    std::vector<char> buffer;
    std::vector<char> compressed;
    z_stream zip{};
    uLong crc = 0;
    std::size_t used = 0;
};

// The lists the closed mesh's files write, as knot-export's MeshView gives them.
struct Lists {
    std::vector<float> positions, texCoords, normals;  // OBJ's three lists; 3MF's vertices
    std::vector<std::uint32_t> corners;  // per triangle corner: position, texture coordinate, normal
    std::vector<float> vertexPositions;  // per vertex of the arrays: its position (PLY, glTF)
};

// each list sized once, then filled, so that the gathering costs little beside the formatting
Lists gather(const meshfiles::MeshView& mesh)
{
    Lists lists;
    auto copy = [](std::vector<float>& list, std::size_t count, std::size_t width, auto source) {
        list.resize(count * width);
        for (std::size_t k = 0; k < count; ++k)
            std::memcpy(&list[width * k], source(k), width * sizeof(float));
    };
    copy(lists.positions, mesh.positionCount(), 3, [&](std::size_t p) { return mesh.position(p); });
    copy(lists.texCoords, mesh.texCoordCount(), 2, [&](std::size_t t) { return mesh.texCoord(t); });
    copy(lists.normals, mesh.normalCount(), 3, [&](std::size_t n) { return mesh.normal(n); });
    copy(lists.vertexPositions, mesh.arrays().vertexCount(), 3,
         [&](std::size_t k) { return &lists.positions[3 * mesh.positionOf(static_cast<std::uint32_t>(k))]; });
    const std::span<const std::uint32_t> indices = mesh.arrays().indices;
    lists.corners.resize(3 * indices.size());
    for (std::size_t k = 0; k < indices.size(); ++k) {
        lists.corners[3 * k] = mesh.positionOf(indices[k]);
        lists.corners[3 * k + 1] = mesh.texCoordOf(indices[k]);
        lists.corners[3 * k + 2] = mesh.normalOf(indices[k]);
    }
    return lists;
}

void floats(Sink& out, const char* prefix, const std::vector<float>& values, std::size_t width)
{
    for (std::size_t k = 0; k < values.size(); k += width) {
        out.text(prefix);
        for (std::size_t c = 0; c < width; ++c) {
            out.ch(' ');
            out.number(values[k + c]);
        }
        out.ch('\n');
    }
}

void obj(Sink& out, const Lists& lists)
{
    floats(out, "v", lists.positions, 3);
    floats(out, "vt", lists.texCoords, 2);
    floats(out, "vn", lists.normals, 3);
    for (std::size_t f = 0; f < lists.corners.size(); f += 9) {
        out.ch('f');
        for (std::size_t c = 0; c < 9; ++c) {
            out.ch(c % 3 == 0 ? ' ' : '/');
            out.number(lists.corners[f + c] + 1ull);
        }
        out.ch('\n');
    }
}

void plyAscii(Sink& out, const Lists& lists, const meshfiles::MeshArrays& arrays)
{
    for (std::size_t k = 0; k < arrays.vertexCount(); ++k) {
        const float values[8] = {lists.vertexPositions[3 * k], lists.vertexPositions[3 * k + 1],
                                 lists.vertexPositions[3 * k + 2], arrays.normals[3 * k],
                                 arrays.normals[3 * k + 1], arrays.normals[3 * k + 2],
                                 arrays.texCoords[2 * k], arrays.texCoords[2 * k + 1]};
        for (int c = 0; c < 8; ++c) {
            if (c > 0)
                out.ch(' ');
            out.number(values[c]);
        }
        out.ch('\n');
    }
    for (std::size_t f = 0; f < arrays.indices.size(); f += 3) {
        out.ch('3');
        for (std::size_t c = 0; c < 3; ++c) {
            out.ch(' ');
            out.number(static_cast<unsigned long long>(arrays.indices[f + c]));
        }
        out.ch('\n');
    }
}

// One buffer of the parts in order, a whole number of 3-byte groups at a time.
void gltf(Sink& out, const Lists& lists, const meshfiles::MeshArrays& arrays)
{
    std::vector<unsigned char> joined;
    auto add = [&](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        joined.insert(joined.end(), bytes, bytes + size);
        const std::size_t whole = joined.size() / 3 * 3;
        out.base64(joined.data(), whole);
        joined.erase(joined.begin(), joined.begin() + static_cast<std::ptrdiff_t>(whole));
    };
    // piece by piece, so that no second copy of the buffer is made
    auto addAll = [&](const auto& values) {
        using T = std::decay_t<decltype(values[0])>;
        constexpr std::size_t step = 3 << 14;
        for (std::size_t at = 0; at < values.size(); at += step)
            add(&values[at], sizeof(T) * std::min(step, values.size() - at));
    };
    addAll(lists.vertexPositions);
    addAll(arrays.normals);
    addAll(arrays.texCoords);
    addAll(arrays.indices);
    out.base64(joined.data(), joined.size());
}

void threeMf(Sink& out, const Lists& lists)
{
    for (std::size_t p = 0; p < lists.positions.size(); p += 3) {
        out.text("<vertex x=\"");
        out.number(lists.positions[p]);
        out.text("\" y=\"");
        out.number(lists.positions[p + 1]);
        out.text("\" z=\"");
        out.number(lists.positions[p + 2]);
        out.text("\"/>\n");
    }
    for (std::size_t f = 0; f < lists.corners.size(); f += 9) {
        out.text("<triangle v1=\"");
        out.number(static_cast<unsigned long long>(lists.corners[f]));
        out.text("\" v2=\"");
        out.number(static_cast<unsigned long long>(lists.corners[f + 3]));
        out.text("\" v3=\"");
        out.number(static_cast<unsigned long long>(lists.corners[f + 6]));
        out.text("\"/>\n");
    }
}

// the bytes come from the interleaved array, so that they are the mesh's and not a page of zeros
void bytes(int fd, const TrefoilKnot& knot, unsigned long long count)
{
    const auto& source = knot.getInterleavedVertices();
    const char* data = reinterpret_cast<const char*>(source.data());
    const std::size_t size = source.size() * sizeof(float);
    while (count > 0) {
        const std::size_t step = static_cast<std::size_t>(std::min<unsigned long long>(count, size));
        writeAll(fd, data, step);
        count -= step;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: export-limit obj|ply-ascii|gltf|3mf|bytes|gather|none OUTPUT SECTORS SIDES [BYTES]\n");
        return 2;
    }
    const std::string recipe = argv[1];
    const std::string output = argv[2];
    const int sectors = std::atoi(argv[3]);
    const int sides = std::atoi(argv[4]);
    TrefoilKnotParameters asked;
    asked.tube.sectorCount = sectors;
    asked.tube.sideCount = sides;
    const TrefoilKnot knot(asked);
    if (recipe == "none")
        return 0;
    const bool known = recipe == "obj" || recipe == "ply-ascii" || recipe == "gltf" || recipe == "3mf" ||
                       recipe == "gather" || (recipe == "bytes" && argc > 5);
    if (!known) {
        std::fprintf(stderr, "export-limit: unknown recipe '%s'\n", recipe.c_str());
        return 2;
    }

    const meshfiles::MeshArrays arrays = meshfiles::meshArrays(knot);
    const meshfiles::MeshView closed = meshfiles::MeshView::closed(arrays, knot.grid());
    if (recipe == "gather")
        return gather(closed).positions.empty() ? 1 : 0;

    std::string temporary = output + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        std::perror("export-limit: mkostemp");
        return 1;
    }
    if (recipe == "bytes") {
        bytes(fd, knot, std::strtoull(argv[5], nullptr, 10));
    } else {
        const Lists lists = gather(closed);
        Sink out(fd, recipe == "3mf");
        if (recipe == "obj")
            obj(out, lists);
        else if (recipe == "ply-ascii")
            plyAscii(out, lists, arrays);
        else if (recipe == "gltf")
            gltf(out, lists, arrays);
        else
            threeMf(out, lists);
        out.flush(true);
    }
    if (fsync(fd) != 0 || close(fd) != 0 || std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::perror("export-limit: finishing the file");
        return 1;
    }
    return 0;
}
