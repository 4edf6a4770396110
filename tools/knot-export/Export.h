// From parsed options to the bytes of the mesh file: builds the shape with the
// viewer's values wherever an option is not given, reads back what the shape
// used, and streams its mesh, closed unless --as-built, in the chosen format.
#pragma once

#include "ClosedMesh.h"
#include "MeshWriters.h"
#include "CurveTube.h"
#include "Options.h"
#include "Torus.h"
#include "TrefoilKnot.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TrefoilKnot;

namespace knotexport {

using meshfiles::ByteSink;
using meshfiles::MeshArrays;
using meshfiles::MeshView;
using meshfiles::WriteSettings;

// The parameters a built shape reports; the knot-only ones are unused for the torus.
struct Parameters {
    ShapeKind shape = ShapeKind::Knot;
    float majorRadius = 0.0f;
    float minorRadius = 0.0f;
    float tubeRadius = 0.0f;
    int leafCount = 0;
    int p = 0;  // torus knot
    int q = 0;
    int sectorCount = 0;
    int sideCount = 0;
    bool smooth = false;
    int upAxis = 3;
    int tubeMode = 0;
};

struct Exported {
    Parameters used;
    std::vector<std::string> warnings;  // without the program's prefix
    std::string bytes;
    std::string error;  // set when the mesh is not fit to write (folded, overflowing); then bytes is empty
};

// The shape the options name, built, checked and ready to be streamed. Everything that
// can go wrong before the first byte (a mesh unfit to write, an unreadable texture) is
// found here, so that nothing is opened for a file that will not be written.
class ShapeExport {
public:
    explicit ShapeExport(const Options& options);

    const Parameters& used() const { return parameters; }
    const std::vector<std::string>& warnings() const { return adjustments; }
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
    MeshArrays shapeArrays() const;

    Parameters parameters;
    std::vector<std::string> adjustments;
    std::string message;
    bool usageFault = true;
    Format format = Format::Obj;
    bool asBuilt = false;
    std::optional<TrefoilKnot> knot;
    std::optional<Torus> torus;
    std::optional<CurveTube> tube;  // a torus knot or a curve
    MeshGrid layout;
    WriteSettings settings;
    std::string texture;  // the PNG file's bytes, for glTF
};

// Empty when the mesh fits 32-bit vertex numbers and counts (every format and the shapes
// use them), else the message: beyond that the indices would wrap round silently.
std::string sizeError(const Options& options);

// Bytes an export of these options holds at its peak: the shape's arrays while they grow
// (the file is streamed, not held). An estimate from the counts, a little above what runs
// measure, so that a job the machine cannot hold is refused before it starts.
std::uint64_t memoryNeeded(const Options& options);

// Empty when the job fits the memory available (unknown: always), else the message naming both.
std::string memoryError(const Options& options, std::optional<std::uint64_t> availableBytes);

// MemAvailable of a /proc/meminfo text, in bytes.
std::optional<std::uint64_t> memAvailable(std::string_view meminfo);

// What the machine can give now: MemAvailable, or the free and buffer memory without it.
std::optional<std::uint64_t> availableMemory();

// The largest distance of a ring point from its path sample, in tube radii: 1 for a round tube.
double ringStray(const TrefoilKnot& knot);
double ringStray(const CurveTube& tube);

// A knot whose rings stray further is refused as folded. The viewer's knots (2 to 10 leaves,
// 90 sectors, 18 sides, either mode) reach 1.053; a tube this far out of round overlaps itself.
constexpr double maxRingStray = 2.0;

// One line for each given value that the shape raised to its minimum or ignored, naming the value used.
std::vector<std::string> adjustmentWarnings(const Options& options, const Parameters& used);

// One line naming the shape and its parameters, written into the file.
std::string describe(const Parameters& used);

// The whole file in memory: for tests and small meshes.
Exported exportMesh(const Options& options);

}  // namespace knotexport
