// Any of the mesh formats with one call, for every program that writes a mesh
// file. The size bounds of the formats that state their sizes in 32 bits stay
// with their writers (glbSizeBound, threeMfSizeBound), to be asked first.
#pragma once

#include "Formats.h"
#include "MeshWriters.h"

#include <string_view>

namespace meshfiles {

class ByteSink;
class MeshView;

// Streams `mesh` as a file of `format` into `sink`; `texturePng` (a PNG file's bytes, or empty)
// is embedded by glb and gltf and ignored by the rest. False as soon as the sink refuses bytes.
bool writeMesh(Format format, const MeshView& mesh, const WriteSettings& settings, std::string_view texturePng,
               ByteSink& sink);

}  // namespace meshfiles
