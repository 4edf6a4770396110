// The texture a tool is given on its command line: read once, through Png's own
// checks (a regular file, its header and size before the rest), with a message
// that names the file and puts the reason beside Png's sentence.
#pragma once

#include "Png.h"

#include <string>
#include <vector>

struct TextureFile {
    bool read = false;
    bool notPng = false;             // the file is no PNG at all: a bad argument, not a failed read
    std::string error;               // "cannot load the texture 'FILE': Png's sentence (the reason)"
    std::vector<unsigned char> bytes;  // the file as it was checked and decoded, when wanted
};

// Reads `path` into `image`; with keepBytes the file's bytes are handed out as well.
TextureFile readTextureFile(const std::string& path, Png& image, bool keepBytes);
