// From parsed options to the bytes of the mesh file: builds the shape with the
// viewer's values wherever an option is not given, reads back what the shape
// used, and encodes its mesh in the chosen format.
#pragma once

#include "Options.h"

#include <string>
#include <vector>

namespace knotexport {

// The parameters a built shape reports; the knot-only ones are unused for the torus.
struct Parameters {
    ShapeKind shape = ShapeKind::Knot;
    float majorRadius = 0.0f;
    float minorRadius = 0.0f;
    float tubeRadius = 0.0f;
    int leafCount = 0;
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
    std::string error;  // set when the mesh is not fit to write; then bytes is empty
};

// Empty when the mesh fits 32-bit vertex numbers and counts (every format and the shapes
// use them), else the message: beyond that the indices would wrap round silently.
std::string sizeError(const Options& options);

// One line for each given value that the shape raised to its minimum or ignored, naming the value used.
std::vector<std::string> adjustmentWarnings(const Options& options, const Parameters& used);

// One line naming the shape and its parameters, written into the file.
std::string describe(const Parameters& used);

Exported exportMesh(const Options& options);

}  // namespace knotexport
