/*
 * Picks the writer for a format and passes back its result; the two PLY and the two glTF formats
 * share a writer and differ by a flag.
 */
#include "WriteMesh.h"

#include "GltfWriter.h"
#include "ThreeMfWriter.h"

namespace meshfiles {

bool writeMesh(Format format, const MeshView& mesh, const WriteSettings& settings, std::string_view texturePng,
               ByteSink& sink)
{
    switch (format) {
    case Format::Ply: return writePly(mesh, settings, true, sink);
    case Format::PlyAscii: return writePly(mesh, settings, false, sink);
    case Format::Stl: return writeStl(mesh, settings, sink);
    case Format::Glb:
    case Format::Gltf: return writeGltf(mesh, settings, {format == Format::Glb, texturePng}, sink);
    case Format::ThreeMf: return writeThreeMf(mesh, settings, sink);
    // Leaves the switch for the return below, so every path returns a value.
    case Format::Obj: break;
    }
    return writeObj(mesh, settings, sink);
}

}  // namespace meshfiles
