/*
 * Carries parsed options to a finished mesh file. exportOptions translates them for the shared
 * export path, ShapeExport builds the shape and offers the file as a stream, and exportMesh
 * collects that stream in memory together with the warnings.
 */
#include "Export.h"

#include "ByteSink.h"
#include "Png.h"
#include "SelfUnion.h"
#include "ShapeMeshFile.h"
#include "TextureFile.h"

#include <utility>

namespace knotexport {

namespace {

bool readTexture(const std::string& path, std::vector<unsigned char>& bytes, std::string& error, bool& notPng)
{
    Png image;
    TextureFile read = readTextureFile(path, image, true);
    if (!read.read) {
        // The error and notPng are set only on failure, the bytes only on success.
        error = std::move(read.error);
        notPng = read.notPng;
        return false;
    }
    bytes = std::move(read.bytes);
    return true;
}

}  // namespace

meshexport::ExportOptions exportOptions(const Options& options)
{
    meshexport::ExportOptions exported;
    exported.format = resolvedFormat(options);
    exported.asBuilt = options.asBuilt;
    exported.scale = options.scale;
    exported.size = options.size;
    if (options.unite)
        exported.unite = solids::selfUnion;
    exported.texture = options.texture;
    exported.readTexture = readTexture;
    exported.asked = &options.shape;
    exported.given = &options.given;
    return exported;
}

// `file` is built from `shape`, so `shape` must stay declared first in the class: members are
// initialised in declaration order.
ShapeExport::ShapeExport(const Options& options) : shape(options.shape), file(shape, exportOptions(options)) {}

std::string describe(const ShapeParameters& used) { return meshfiles::describeShape(used); }

Exported exportMesh(const Options& options)
{
    const ShapeExport shape(options);
    Exported result;
    result.used = shape.used();
    result.warnings = shape.warnings();
    result.cautions = shape.cautions();
    result.error = shape.error();
    // Warnings and cautions are already copied, so a refused mesh still reports them.
    if (!result.error.empty())
        return result;
    meshfiles::StringSink sink;
    shape.write(sink);
    result.bytes = std::move(sink.text);
    return result;
}

}  // namespace knotexport
