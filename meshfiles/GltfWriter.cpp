/*
 * Writes a mesh as one glTF file, either binary or as JSON with the buffer inlined in base64.
 * writeGltf first fixes a BufferLayout, from which gltfJson states the offsets and lengths and
 * writeBuffer derives the padding, so the JSON can go out before the data it describes. The data
 * then streams through Payload, which hides from writeBuffer whether bytes are copied or turned
 * into base64. The order of the parts in writeBuffer must stay that of BufferLayout, since nothing
 * compares the two while writing.
 */
#include "GltfWriter.h"

#include "ClosedMesh.h"
#include "OutputBuffer.h"
#include "StandardLibraryFallbacks.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <string>

namespace meshfiles {

namespace {

// glTF's numbers for the GL enumerations it names
constexpr int arrayBuffer = 34962;
constexpr int elementArrayBuffer = 34963;
constexpr int floatComponent = 5126;
constexpr int unsignedShortComponent = 5123;
constexpr int unsignedIntComponent = 5125;
constexpr int linear = 9729;
constexpr int linearMipmapLinear = 9987;
constexpr int repeat = 10497;
constexpr int triangles = 4;

// Rounds up to a multiple of 4 by adding 3 and clearing the two low bits: 5 gives 8, while 0 and 8
// stay as they are.
std::uint64_t padded4(std::uint64_t size) { return (size + 3) & ~std::uint64_t{3}; }

// Where each part of the one buffer lies.
struct BufferLayout {
    // A vertex takes 32 bytes in all: 12 for the position, 12 for the normal, 8 for the texture
    // coordinates, each kind in a block of its own. With 4 vertices and 3 short indices, the
    // normals start at 48, the texture coordinates at 96 and the indices at 128; their 6 bytes are
    // padded to 8, so the image starts at 136. The counts are 64-bit so that these products do not
    // wrap.
    std::uint64_t vertexCount = 0, indexCount = 0, textureSize = 0;
    bool shortIndices = false;
    std::uint64_t positions() const { return 0; }
    std::uint64_t normals() const { return 12 * vertexCount; }
    std::uint64_t texCoords() const { return 24 * vertexCount; }
    std::uint64_t indices() const { return 32 * vertexCount; }
    std::uint64_t indexBytes() const { return indexCount * (shortIndices ? 2 : 4); }
    std::uint64_t image() const { return indices() + padded4(indexBytes()); }
    std::uint64_t size() const { return image() + padded4(textureSize); }
};

// The buffer's bytes, straight into the glb's BIN chunk or as base64 text.
class Payload {
public:
    Payload(OutputBuffer& out, bool base64) : out(out), base64(base64) {}

    // In base64 a group may stay partly filled between calls, so callers can pass pieces of any
    // length: the text is the same as for one long call. Groups go out in threes because 3 bytes
    // make exactly 4 characters.
    void bytes(const char* data, std::size_t count)
    {
        if (!base64) {
            out.append(std::string_view(data, count));
            return;
        }
        for (std::size_t k = 0; k < count; ++k) {
            group[held++] = static_cast<unsigned char>(data[k]);
            if (held == 3)
                emitGroup();
        }
    }
    void u32(std::uint32_t value)
    {
        // putLittleEndian returns the end of what it wrote, so the difference is the byte count.
        char b[4];
        bytes(b, static_cast<std::size_t>(putLittleEndian(b, value) - b));
    }
    void u16(std::uint16_t value)
    {
        char b[2];
        bytes(b, static_cast<std::size_t>(putLittleEndian(b, value, 2) - b));
    }
    void f32(float value) { u32(portable::bit_cast<std::uint32_t>(value)); }
    // The one byte taken from the empty literal is its terminating zero. Padding passes through
    // bytes() so that in base64 it joins the open group like any other data.
    void zeros(std::size_t count)
    {
        for (std::size_t k = 0; k < count; ++k)
            bytes("", 1);
    }
    // The last one or two bytes, with '=' for the characters they do not fill.
    void finish()
    {
        // With no bytes held, the text already ends on a full group and needs no '='.
        if (!base64 || held == 0)
            return;
        // The original count decides the ending: the lone byte 0x4D is filled up with two zeros,
        // had + 1 = 2 characters are kept, "TQ", and 3 - had = 2 signs follow, giving "TQ==". Two
        // bytes would give three characters and one sign.
        const std::size_t had = held;
        while (held < 3)
            group[held++] = 0;
        emitGroup(had + 1);
        out.append(std::string_view("==").substr(0, 3 - had));
    }

private:
    void emitGroup(std::size_t keep = 4)
    {
        static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        // Three bytes make one 24-bit number, first byte highest, cut into four 6-bit indices:
        // 0x4D 0x61 0x6E gives 19, 22, 5 and 46, which is "TWFu".
        const std::uint32_t bits = (std::uint32_t{group[0]} << 16) | (std::uint32_t{group[1]} << 8) | group[2];
        const char text[4] = {alphabet[(bits >> 18) & 63], alphabet[(bits >> 12) & 63], alphabet[(bits >> 6) & 63],
                              alphabet[bits & 63]};
        out.append(std::string_view(text, keep));
        held = 0;
    }

    OutputBuffer& out;
    bool base64;
    unsigned char group[3] = {};
    std::size_t held = 0;
};

void appendFloatArray(std::string& json, const std::array<float, 3>& values)
{
    json += '[';
    for (int c = 0; c < 3; ++c) {
        if (c > 0)
            json += ',';
        json += formatFloat(values[c]);
    }
    json += ']';
}

// JSON string contents: the comment is our own text, but quotes and controls stay escaped.
std::string jsonString(std::string_view text)
{
    // Control characters become spaces, so a line break cannot end up raw inside the string. The
    // unsigned cast below keeps the bytes of UTF-8 characters from comparing as negative and being
    // blanked too.
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            quoted += ' ';
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

// The text stops inside the last object, the one buffer's, and the caller closes it: with "}]}"
// when bufferUriStart is empty, or with a quote before that once the base64 data has followed.
// Accessors 0 to 3 read the buffer views of the same number, and the image is view 4, so the order
// in which the views are listed below matters.
std::string gltfJson(const BufferLayout& layout, const Bounds& bounds, const std::string& generator,
                     const std::string& bufferUriStart)
{
    const bool textured = layout.textureSize > 0;
    auto view = [](std::uint64_t offset, std::uint64_t length, int target) {
        std::string text = "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                           ",\"byteLength\":" + std::to_string(length);
        // Target 0 stands for none and is left out; the image's view uses it, as its bytes are
        // neither vertices nor indices.
        if (target != 0)
            text += ",\"target\":" + std::to_string(target);
        return text + "}";
    };
    const std::string count = std::to_string(layout.vertexCount);
    std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":" + jsonString(generator) + "},";
    json += "\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0}],";
    json += "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0,\"NORMAL\":1,\"TEXCOORD_0\":2},"
            "\"indices\":3,\"material\":0,\"mode\":" +
            std::to_string(triangles) + "}]}],";
    // the viewer's material: light grey, shiny, not a metal
    json += "\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.8,0.8,0.8,1],";
    if (textured)
        json += "\"baseColorTexture\":{\"index\":0},";
    json += "\"metallicFactor\":0,\"roughnessFactor\":0.3}}],";
    if (textured) {
        json += "\"textures\":[{\"sampler\":0,\"source\":0}],";
        json += "\"images\":[{\"bufferView\":4,\"mimeType\":\"image/png\"}],";
        json += "\"samplers\":[{\"magFilter\":" + std::to_string(linear) +
                ",\"minFilter\":" + std::to_string(linearMipmapLinear) + ",\"wrapS\":" + std::to_string(repeat) +
                ",\"wrapT\":" + std::to_string(repeat) + "}],";
    }
    // The bounds come from the same scaledPosition the data is written with, and formatFloat's
    // nine digits read back as the same floats, so min and max agree with the stored positions.
    json += "\"accessors\":[{\"bufferView\":0,\"componentType\":" + std::to_string(floatComponent) +
            ",\"count\":" + count + ",\"type\":\"VEC3\",\"min\":";
    appendFloatArray(json, bounds.min);
    json += ",\"max\":";
    appendFloatArray(json, bounds.max);
    json += "},{\"bufferView\":1,\"componentType\":" + std::to_string(floatComponent) + ",\"count\":" + count +
            ",\"type\":\"VEC3\"},";
    json += "{\"bufferView\":2,\"componentType\":" + std::to_string(floatComponent) + ",\"count\":" + count +
            ",\"type\":\"VEC2\"},";
    json += "{\"bufferView\":3,\"componentType\":" +
            std::to_string(layout.shortIndices ? unsignedShortComponent : unsignedIntComponent) +
            ",\"count\":" + std::to_string(layout.indexCount) + ",\"type\":\"SCALAR\"}],";
    json += "\"bufferViews\":[" + view(layout.positions(), 12 * layout.vertexCount, arrayBuffer) + "," +
            view(layout.normals(), 12 * layout.vertexCount, arrayBuffer) + "," +
            view(layout.texCoords(), 8 * layout.vertexCount, arrayBuffer) + "," +
            view(layout.indices(), layout.indexBytes(), elementArrayBuffer);
    if (textured)
        json += "," + view(layout.image(), layout.textureSize, 0);
    json += "],\"buffers\":[{\"byteLength\":" + std::to_string(layout.size());
    if (!bufferUriStart.empty())
        json += ",\"uri\":\"" + bufferUriStart;  // the data follows, then the closing text
    return json;
}

// An array of 4-byte numbers into the payload, little-endian. On a little-endian host its
// memory is already those bytes, handed on a block at a time instead of number by number.
template <typename Number>
bool littleEndianArray(std::span<const Number> values, Payload& payload, OutputBuffer& out)
{
    static_assert(sizeof(Number) == 4);
    if constexpr (std::endian::native == std::endian::little) {
        const char* const bytes = reinterpret_cast<const char*>(values.data());
        const std::size_t size = values.size() * sizeof(Number);
        // The pieces are at most a block long, with a spill after each, so a large array does not
        // pile up in the output buffer. The last piece is what remains.
        for (std::size_t at = 0; at < size; at += OutputBuffer::blockSize) {
            payload.bytes(bytes + at, std::min(OutputBuffer::blockSize, size - at));
            if (!out.spill())
                return false;
        }
    } else {
        for (const Number value : values) {
            payload.u32(portable::bit_cast<std::uint32_t>(value));
            if (!out.spill())
                return false;
        }
    }
    return true;
}

bool writeBuffer(const MeshView& mesh, const WriteSettings& settings, const BufferLayout& layout,
                 std::string_view texture, OutputBuffer& out, bool base64)
{
    const MeshArrays& arrays = mesh.arrays();
    Payload payload(out, base64);
    // Positions go through the view, so that in a closed mesh the copies of a point get identical
    // bits. Normals, texture coordinates and indices are taken straight from the arrays, because
    // there is still one output vertex for each vertex of the shape.
    for (std::size_t k = 0; k < layout.vertexCount; ++k) {
        for (float c : scaledPosition(mesh, mesh.positionOf(static_cast<std::uint32_t>(k)), settings.scale))
            payload.f32(c);
        if (!out.spill())
            return false;
    }
    if (!littleEndianArray(arrays.normals.first(3 * layout.vertexCount), payload, out) ||
        !littleEndianArray(arrays.texCoords.first(2 * layout.vertexCount), payload, out))
        return false;
    if (!layout.shortIndices) {
        if (!littleEndianArray(arrays.indices.first(layout.indexCount), payload, out))
            return false;
    } else {
        for (std::size_t k = 0; k < layout.indexCount; ++k) {
            // The cast loses nothing as long as the indices are below vertexCount, since short
            // indices are chosen for at most 65535 vertices.
            payload.u16(static_cast<std::uint16_t>(arrays.indices[k]));
            if (!out.spill())
                return false;
        }
    }
    // An odd number of short indices leaves the data 2 bytes short of a multiple of 4; without
    // these zeros the image would start before the offset the JSON gives.
    payload.zeros(padded4(layout.indexBytes()) - layout.indexBytes());
    for (std::size_t at = 0; at < texture.size(); at += OutputBuffer::blockSize) {
        const std::string_view part = texture.substr(at, OutputBuffer::blockSize);
        payload.bytes(part.data(), part.size());
        if (!out.spill())
            return false;
    }
    payload.zeros(padded4(texture.size()) - texture.size());
    // Must follow the last byte: base64 may still hold one or two bytes here, which would
    // otherwise be missing from the text.
    payload.finish();
    return out.spill();
}

}  // namespace

std::uint64_t glbSizeBound(const MeshView& mesh, std::size_t textureSize)
{
    // the JSON, a few hundred bytes of our own text and numbers, stays far below this
    constexpr std::uint64_t jsonBound = 1 << 16;
    // 28 is the 12-byte file header plus two 8-byte chunk headers. Indices count 4 bytes even
    // where 2 will do, which keeps this an upper bound: 1000 vertices and 6000 indices without a
    // texture give 28 + 65536 + 32000 + 24000 = 121564.
    const std::uint64_t vertices = mesh.arrays().vertexCount();
    return 28 + jsonBound + 32 * vertices + padded4(4 * std::uint64_t{mesh.arrays().indices.size()}) +
           padded4(textureSize);
}

bool writeGltf(const MeshView& mesh, const WriteSettings& settings, const GltfSettings& gltf, ByteSink& sink)
{
    BufferLayout layout;
    layout.vertexCount = mesh.arrays().vertexCount();
    layout.indexCount = mesh.arrays().indices.size();
    layout.textureSize = gltf.texture.size();
    // 65535 is the one value an unsigned short index must not hold
    layout.shortIndices = layout.vertexCount <= 65535;
    // Needs a full pass over the positions before anything is written, because the bounds stand in
    // the JSON, ahead of the data.
    const Bounds bounds = positionBounds(mesh, settings.scale);

    OutputBuffer out(sink);
    if (!gltf.binary) {
        out.append(gltfJson(layout, bounds, settings.comment, "data:application/octet-stream;base64,"));
        if (!writeBuffer(mesh, settings, layout, gltf.texture, out, true))
            return false;
        // Closes, in this order, the URI string, the buffer, the buffers list and the whole
        // document.
        out.append("\"}]}\n");
        return out.finish();
    }

    std::string json = gltfJson(layout, bounds, settings.comment, "") + "}]}";
    // The JSON chunk is filled up with spaces, which a parser skips, so that the next chunk starts
    // on a multiple of 4. This must happen before the total is computed, as both lengths in the
    // file include the spaces.
    json.append(padded4(json.size()) - json.size(), ' ');
    // File header, then a chunk header and its content twice: 1204 bytes of JSON and a 136-byte
    // buffer give 12 + 8 + 1204 + 8 + 136 = 1368.
    const std::uint64_t total = 12 + 8 + json.size() + 8 + layout.size();
    out.append("glTF");
    out.appendU32(2);
    out.appendU32(static_cast<std::uint32_t>(total));
    out.appendU32(static_cast<std::uint32_t>(json.size()));
    out.append("JSON");
    out.append(json);
    out.appendU32(static_cast<std::uint32_t>(layout.size()));
    // The length is given because the tag's fourth byte is a zero, at which a plain string literal
    // would be taken to end.
    out.append(std::string_view("BIN\0", 4));
    if (!writeBuffer(mesh, settings, layout, gltf.texture, out, false))
        return false;
    return out.finish();
}

}  // namespace meshfiles
