// glTF 2.0: one scene, one node, one mesh of one indexed triangle primitive
// (POSITION with its bounds, NORMAL, TEXCOORD_0), one material, and with a
// texture one image, its PNG bytes as they are, sampled as the viewer samples
// its grid. glb is the binary container; gltf is the JSON with its one buffer
// inside as a data URI, so that either is one file that can be streamed.
//
// Texture coordinates are written as the shapes hold them: the viewer uploads
// the image's top row first, so its t = 0 is the top row, which is also where
// glTF puts v = 0.
#pragma once

#include "MeshWriters.h"

#include <cstdint>
#include <string_view>

namespace meshfiles {

class ByteSink;
class MeshView;

struct GltfSettings {
    bool binary = true;
    std::string_view texture;  // a PNG file's bytes; empty: no texture
};

// At least the size of the glb file writeGltf writes for this mesh and texture.
std::uint64_t glbSizeBound(const MeshView& mesh, std::size_t textureSize);

// One vertex for each vertex of the shape's arrays (they differ in normal or texture
// coordinate), positions from the view; indices as unsigned short when they fit.
bool writeGltf(const MeshView& mesh, const WriteSettings& settings, const GltfSettings& gltf, ByteSink& sink);

}  // namespace meshfiles
