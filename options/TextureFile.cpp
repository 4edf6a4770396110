#include "TextureFile.h"

#include <cstdint>
#include <new>

namespace {

// The file up to the end of its IEND chunk: bytes a file carries after its image are no part
// of it, and an embedded copy would carry them too (a 16 x 16 image with 2 GB after it).
// The file has been decoded, so its chunks are whole up to IEND.
void keepTheImageAlone(std::vector<unsigned char>& bytes)
{
    std::size_t at = 8;  // the signature
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
                                     (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
        const bool end = bytes[at + 4] == 'I' && bytes[at + 5] == 'E' && bytes[at + 6] == 'N' && bytes[at + 7] == 'D';
        if (length > bytes.size() - at - 12)
            return;
        at += 12 + std::size_t{length};
        if (end) {
            bytes.resize(at);
            bytes.shrink_to_fit();
            return;
        }
    }
}

}  // namespace

TextureFile readTextureFile(const std::string& path, Png& image, bool keepBytes)
{
    TextureFile texture;
    std::string why;
    try {
        texture.read = keepBytes ? image.read(path.c_str(), texture.bytes) : image.read(path.c_str());
        if (!texture.read)
            why = image.getMessage() + (image.getReason().empty() ? "" : " (" + image.getReason() + ")");
    } catch (const std::bad_alloc&) {
        image.clear();
        texture.bytes = std::vector<unsigned char>();
        why = "out of memory while reading it";
    }
    if (texture.read && keepBytes)
        keepTheImageAlone(texture.bytes);
    texture.notPng = !texture.read && image.isNotPng();
    if (!texture.read)
        texture.error = "cannot load the texture '" + path + "': " + why;
    return texture;
}
