// The mesh on screen saved as one closed solid, the way knot-export writes the
// same values: a 3MF for printing and a glb for the web, byte for byte what
// `knot-export ... -o FILE` gives.
#pragma once

#include "ShapeParameters.h"

#include <string>

// The file of `format` ("3mf" or "glb") for `shape`, as knot-export would write it: empty with
// `error` set when the shape cannot be built or is not fit to be a solid file.
std::string meshFileBytes(const ShapeParameters& shape, const std::string& format, std::string& error);

// Saves the shown shape as the next free knot-NNNN.3mf and knot-NNNN.glb in the working folder,
// never over a file, and prints "saved knot-NNNN.3mf and knot-NNNN.glb"; one line on standard
// error when it cannot.
void saveShownMesh();
