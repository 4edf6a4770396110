// From parsed options to the bytes of the mesh file: builds the shape from the
// options' record, reads back what the shape used, asks the shapes whether it
// is fit to write, and streams its mesh, closed unless --as-built (and with
// --union united with itself first), in the chosen format.
#pragma once

#include "BuiltShape.h"
#include "ClosedMesh.h"
#include "MeshWriters.h"
#include "Options.h"
#include "SelfUnion.h"
#include "ShapeParameters.h"

#include <optional>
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

// The shape the options name, built, checked and ready to be streamed. Everything that
// can go wrong before the first byte (a mesh unfit to write, an unreadable texture) is
// found here, so that nothing is opened for a file that will not be written.
class ShapeExport {
public:
    explicit ShapeExport(const Options& options);

    const ShapeParameters& used() const { return shape.used(); }
    const std::vector<std::string>& warnings() const { return adjustments; }
    // Warnings about the shape as built rather than a value it changed: too few sectors to follow
    // its curve, a curve's default tube tiny beside it, a ribbon written where a surface may be open.
    const std::vector<std::string>& cautions() const { return shapeCautions; }
    // One line when the mesh is not fit to write; then write() must not be called.
    const std::string& error() const { return message; }
    // Whether the error comes from the values asked for (folded, overflowing, too large a file),
    // as a bad command line does, rather than from a file that cannot be read.
    bool failsAsUsage() const { return usageFault; }
    // The factor every position is multiplied by (--scale, or what --size comes to).
    float scale() const { return settings.scale; }

    // Streams the file into `sink`; false as soon as the sink refuses bytes.
    bool write(ByteSink& sink) const;

private:
    MeshView view() const;
    // Replaces the closed mesh by its union with itself, its positions scaled; false with `message` set.
    bool unite();

    BuiltShape shape;
    std::vector<std::string> adjustments;
    std::vector<std::string> shapeCautions;
    std::string message;
    bool usageFault = true;
    Format format = Format::Obj;
    bool asBuilt = false;
    MeshGrid layout;
    WriteSettings settings;
    std::vector<unsigned char> texture;  // the PNG file's bytes as Png checked them, for glTF
    bool united = false;
    solids::SolidMesh solid;        // --union's mesh, which the file is written from
    std::vector<float> noTexCoords;  // the union's: zeros, since no texture survives it
};

// One line for each given value that the shape raised to its minimum or ignored, naming the value used.
std::vector<std::string> adjustmentWarnings(const Options& options, const ShapeParameters& used);

// One line naming the shape and its parameters, written into the file.
std::string describe(const ShapeParameters& used);

// The whole file in memory: for tests and small meshes.
Exported exportMesh(const Options& options);

}  // namespace knotexport
