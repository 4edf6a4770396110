// The mesh file formats, the words that name them (knot-export's --format)
// and their file name extensions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace meshfiles {

enum class Format { Obj, Ply, PlyAscii, Stl, Glb, Gltf, ThreeMf };

// The word --format takes.
bool formatFromName(std::string_view word, Format& format);
// "obj, ply, ply-ascii, stl, glb, gltf or 3mf"
std::string formatNames();
// The same words, one each.
std::vector<std::string_view> formatWords();

bool isGltf(Format format);

enum class Extension { None, Known, Unknown };
// The extension of the file name's last component, compared in any case: Known sets
// `format`; a name without one (or standard output, "-") is None. `extension` gets the
// text after the dot for messages.
Extension formatFromExtension(std::string_view fileName, Format& format, std::string& extension);
// "an extension .ext names no format knot-export writes (.obj, ...); name the format with --format"
std::string unknownExtensionMessage(const std::string& extension);

}  // namespace meshfiles
