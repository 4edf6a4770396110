#include "TextureFile.h"

#include <new>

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
    texture.notPng = !texture.read && image.isNotPng();
    if (!texture.read)
        texture.error = "cannot load the texture '" + path + "': " + why;
    return texture;
}
