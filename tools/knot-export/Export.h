// From parsed options to the bytes of the mesh file: the shape the options name, built, and
// the one export path over it (meshexport), with the options' values and words.
#pragma once

#include "BuiltShape.h"
#include "MeshExport.h"
#include "Options.h"
#include "ShapeParameters.h"

#include <string>
#include <vector>

namespace knotexport {

using meshfiles::ByteSink;
using meshfiles::MeshArrays;
using meshfiles::MeshView;
using meshfiles::WriteSettings;

struct Exported {
    ShapeParameters used;
    std::vector<std::string> warnings;  // without the program's prefix
    std::vector<std::string> cautions;  // the same, about the shape itself (ShapeExport::cautions)
    std::string bytes;
    std::string error;  // set when the mesh is not fit to write (folded, overflowing); then bytes is empty
};

// What the export path takes from knot-export's options: the format, the scale, the union
// (over solids), the texture file, and the values as asked and typed. `options` must outlive it.
meshexport::ExportOptions exportOptions(const Options& options);

// The shape the options name, built and checked, ready to be streamed.
class ShapeExport {
public:
    explicit ShapeExport(const Options& options);

    const ShapeParameters& used() const { return file.used(); }
    const std::vector<std::string>& warnings() const { return file.warnings(); }
    const std::vector<std::string>& cautions() const { return file.cautions(); }
    const std::string& error() const { return file.error(); }
    bool failsAsUsage() const { return file.failsAsUsage(); }
    float scale() const { return file.scale(); }
    bool write(ByteSink& sink) const { return file.write(sink); }

private:
    BuiltShape shape;
    meshexport::MeshExport file;
};

// One line naming the shape and its parameters, written into the file.
std::string describe(const ShapeParameters& used);

// The whole file in memory: for tests and small meshes.
Exported exportMesh(const Options& options);

}  // namespace knotexport
