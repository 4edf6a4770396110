// The one way a shape becomes a mesh file, for knot-export, the viewer's E and the web page:
// a built shape, a format and the export's options, checked, then streamed. It reads back
// what the shape used, asks the shapes whether it is fit to write in that format, and writes
// its mesh, closed unless as built (and united with itself first when asked), in the words
// the programs share for every refusal and warning.
#pragma once

#include "BuiltShape.h"
#include "ClosedMesh.h"
#include "Formats.h"
#include "MeshWriters.h"
#include "SelfUnion.h"
#include "ShapeOptions.h"
#include "ShapeParameters.h"

#include <optional>
#include <string>
#include <vector>

namespace meshexport {

// A number as the user typed it, kept for messages, beside its value.
template <typename T>
struct Given {
    T value;
    std::string text;
};

// The tube united with itself (solids::selfUnion, which only knot-export links).
using Uniter = bool (*)(std::span<const float> positions, std::span<const std::uint32_t> triangles, float scale,
                        solids::SolidMesh& solid, std::string& error);
// A PNG file read for embedding: its bytes, or false with one line, `notPng` when it is none.
using TextureReader = bool (*)(const std::string& path, std::vector<unsigned char>& bytes, std::string& error,
                               bool& notPng);

struct ExportOptions {
    meshfiles::Format format = meshfiles::Format::Obj;
    bool asBuilt = false;                // the shape's arrays as built, seams open
    std::optional<Given<float>> scale;   // positive
    std::optional<Given<float>> size;    // positive: the largest extent after scaling
    Uniter unite = nullptr;              // set: the tube united with itself, one solid
    std::string texture;                 // a PNG file embedded in glTF; empty: none
    TextureReader readTexture = nullptr; // how `texture` is read
    // What was asked and how it was typed: a value the shape raised or ignored is warned of,
    // and messages name the options. Empty for a program without a command line of values.
    const ShapeParameters* asked = nullptr;
    const shapeoptions::GivenOptions* given = nullptr;
};

// The shape, checked and ready to be streamed. Everything that can go wrong before the first
// byte (a mesh unfit to write, an unreadable texture) is found here, so that nothing is opened
// for a file that will not be written. The shape must outlive this.
class MeshExport {
public:
    MeshExport(const BuiltShape& shape, const ExportOptions& options);
    MeshExport(const MeshExport&) = delete;
    MeshExport& operator=(const MeshExport&) = delete;

    const ShapeParameters& used() const { return shape.used(); }
    // Values the shape changed, and a tube that passes through itself, written all the same.
    const std::vector<std::string>& warnings() const { return adjustments; }
    // Warnings about the shape as built rather than a value it changed: too few sectors to follow
    // its curve, a curve's default tube tiny beside it, a ribbon written where a surface may be open.
    const std::vector<std::string>& cautions() const { return shapeCautions; }
    // One line when the mesh is not fit to write; then write() must not be called.
    const std::string& error() const { return message; }
    // Whether the error comes from the values asked for (folded, overflowing, too large a file),
    // as a bad command line does, rather than from a file that cannot be read.
    bool failsAsUsage() const { return usageFault; }
    // The factor every position is multiplied by (the scale, or what the size comes to).
    float scale() const { return settings.scale; }

    // Streams the file into `sink`; false as soon as the sink refuses bytes.
    bool write(meshfiles::ByteSink& sink) const;

private:
    meshfiles::MeshView view() const;
    // Replaces the closed mesh by its union with itself, its positions scaled; false with `message` set.
    bool unite(Uniter uniter);

    const BuiltShape& shape;
    std::vector<std::string> adjustments;
    std::vector<std::string> shapeCautions;
    std::string message;
    bool usageFault = true;
    meshfiles::Format format = meshfiles::Format::Obj;
    bool asBuilt = false;
    MeshGrid layout;
    meshfiles::WriteSettings settings;
    std::vector<unsigned char> texture;  // the PNG file's bytes as they were checked, for glTF
    bool united = false;
    solids::SolidMesh solid;         // the union's mesh, which the file is written from
    std::vector<float> noTexCoords;  // the union's: zeros, since no texture survives it
};

// One line for each given value that the shape raised to its minimum or ignored, naming the value used.
std::vector<std::string> adjustmentWarnings(const ShapeParameters& asked, const shapeoptions::GivenOptions& given,
                                            const ShapeParameters& used);

}  // namespace meshexport
