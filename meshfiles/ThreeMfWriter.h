// 3MF: the OPC package a slicer opens, with one object, the mesh's positions
// and triangles, in millimetres. The package is a ZIP streamed front to back,
// so the model never has to be held whole (ZipStream).
#pragma once

#include "MeshWriters.h"
#include "ZipMethod.h"

#include <cstdint>

namespace meshfiles {

class ByteSink;
class MeshView;

// At least the size of the model part that writeThreeMf writes for this mesh.
std::uint64_t threeMfSizeBound(const MeshView& mesh);

// `method`: how the archive holds its entries (deflated wherever zlib is linked, unless asked).
bool writeThreeMf(const MeshView& mesh, const WriteSettings& settings, ByteSink& sink,
                  ZipMethod method = defaultZipMethod);

}  // namespace meshfiles
