// The mesh on screen saved as one closed solid through the one export path that knot-export
// takes: a 3MF for printing and a glb for the web, byte for byte what `knot-export ... -o FILE`
// gives, with its words for a refusal or a warning.
#pragma once

#include "BuiltShape.h"
#include "Formats.h"
#include "ShapeParameters.h"

#include <string>
#include <vector>

// The file of `format` for `shape`, as knot-export would write it; its warnings are added to
// `warnings`. Empty with `error` set when the shape is not fit to be a solid file.
std::string meshFileBytes(const BuiltShape& shape, meshfiles::Format format, std::vector<std::string>& warnings,
                          std::string& error);
// The same for a record, built here; `format` is "3mf" or "glb".
std::string meshFileBytes(const ShapeParameters& shape, const std::string& format, std::string& error);

// Saves the shown shape as the next free knot-NNNN.3mf and knot-NNNN.glb in the working folder,
// never over a file, and prints "saved knot-NNNN.3mf and knot-NNNN.glb"; its warnings and any
// refusal go to standard error.
void saveShownMesh();
