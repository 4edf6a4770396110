// export-limit RECIPE OUTPUT SECTORS SIDES [BYTES]
//
// What an export of the knot cannot beat: the same knot built as knot-export
// builds it (the viewer's values, flat, Project), then its numbers written the
// cheapest way and made durable as knot-export makes its files (a temporary
// file beside OUTPUT, fsync, rename). RECIPE is
//   obj        the numbers of an OBJ file (v, vt, vn lines, then f lines of
//              three 1-based vertex numbers three times each) formatted with
//              std::to_chars into a buffer and written as it fills
//   ply-ascii  the same for an ASCII PLY file (8 floats a vertex line, then
//              "3 a b c" face lines)
//   bytes      BYTES bytes, for a binary format: just the writing
//   none       the build alone, nothing written
// Floats carry 9 significant digits, as every text format here does.
#include "TrefoilKnot.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// formats into a buffer of its own and hands it to the file each time it fills
class Sink {
public:
    explicit Sink(int fd) : fd(fd), buffer(1 << 20) {}

    void flush()
    {
        writeAll(buffer.data(), used);
        used = 0;
    }

    void writeAll(const char* data, std::size_t size)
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

    void room(std::size_t bytes)
    {
        if (buffer.size() - used < bytes)
            flush();
    }

    void text(const char* s)
    {
        const std::size_t length = std::strlen(s);
        room(length);
        std::memcpy(buffer.data() + used, s, length);
        used += length;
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

private:
    int fd;
    std::vector<char> buffer;
    std::size_t used = 0;
};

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

void obj(Sink& out, const TrefoilKnot& knot)
{
    out.text("# knot\n");
    floats(out, "v", knot.getVertices(), 3);
    floats(out, "vt", knot.getTexCoords(), 2);
    floats(out, "vn", knot.getNormals(), 3);
    const auto& indices = knot.getIndices();
    for (std::size_t f = 0; f < indices.size(); f += 3) {
        out.ch('f');
        for (std::size_t c = 0; c < 3; ++c) {
            const unsigned long long number = indices[f + c] + 1ull;
            out.ch(' ');
            out.number(number);
            out.ch('/');
            out.number(number);
            out.ch('/');
            out.number(number);
        }
        out.ch('\n');
    }
}

void plyAscii(Sink& out, const TrefoilKnot& knot)
{
    out.text("ply\nformat ascii 1.0\nelement vertex ");
    out.number(static_cast<unsigned long long>(knot.getVertexCount()));
    out.text("\nproperty float x\nproperty float y\nproperty float z\n"
             "property float nx\nproperty float ny\nproperty float nz\nproperty float s\nproperty float t\n"
             "element face ");
    out.number(static_cast<unsigned long long>(knot.getIndices().size() / 3));
    out.text("\nproperty list uchar uint vertex_indices\nend_header\n");
    const auto& v = knot.getVertices();
    const auto& n = knot.getNormals();
    const auto& t = knot.getTexCoords();
    for (std::size_t k = 0; k < v.size() / 3; ++k) {
        const float values[8] = {v[3 * k], v[3 * k + 1], v[3 * k + 2], n[3 * k], n[3 * k + 1], n[3 * k + 2],
                                 t[2 * k], t[2 * k + 1]};
        for (int c = 0; c < 8; ++c) {
            if (c > 0)
                out.ch(' ');
            out.number(values[c]);
        }
        out.ch('\n');
    }
    const auto& indices = knot.getIndices();
    for (std::size_t f = 0; f < indices.size(); f += 3) {
        out.ch('3');
        for (std::size_t c = 0; c < 3; ++c) {
            out.ch(' ');
            out.number(static_cast<unsigned long long>(indices[f + c]));
        }
        out.ch('\n');
    }
}

// the bytes come from the interleaved array, so that they are the mesh's and not a page of zeros
void bytes(Sink& out, const TrefoilKnot& knot, unsigned long long count)
{
    const auto& source = knot.getInterleavedVertices();
    const char* data = reinterpret_cast<const char*>(source.data());
    const std::size_t size = source.size() * sizeof(float);
    while (count > 0) {
        const std::size_t step = static_cast<std::size_t>(std::min<unsigned long long>(count, size));
        out.writeAll(data, step);
        count -= step;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: export-limit obj|ply-ascii|bytes|none OUTPUT SECTORS SIDES [BYTES]\n");
        return 2;
    }
    const std::string recipe = argv[1];
    const std::string output = argv[2];
    const TrefoilKnot knot(1.0f, 0.5f, 0.2f, 3, std::atoi(argv[3]), std::atoi(argv[4]), false, 3, Project);
    if (recipe == "none")
        return 0;

    std::string temporary = output + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        std::perror("export-limit: mkostemp");
        return 1;
    }
    Sink out(fd);
    if (recipe == "obj")
        obj(out, knot);
    else if (recipe == "ply-ascii")
        plyAscii(out, knot);
    else if (recipe == "bytes" && argc > 5)
        bytes(out, knot, std::strtoull(argv[5], nullptr, 10));
    else {
        std::fprintf(stderr, "export-limit: unknown recipe '%s'\n", recipe.c_str());
        unlink(temporary.c_str());
        return 2;
    }
    out.flush();
    if (fsync(fd) != 0 || close(fd) != 0 || std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::perror("export-limit: finishing the file");
        return 1;
    }
    return 0;
}
