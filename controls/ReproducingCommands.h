// The two command lines that make again what the viewer shows: knot-export for
// the mesh, knot-render for the picture, with every value of the shape and the
// camera, each word quoted for a POSIX shell where it needs it.
#pragma once

#include "ShapeParameters.h"

#include <string>

struct ViewerState;

// `program` is the tool's path, as the command names it.
std::string exportCommand(const std::string& program, const ShapeParameters& shape, const std::string& output);
// The window's size, the draw mode and switches, the texture when it shows, and the camera.
std::string renderCommand(const std::string& program, const ShapeParameters& shape, const ViewerState& view,
                          const std::string& textureFile, const std::string& output);

// `word` as a shell reads it back: as it is when it is plain, else in single quotes.
std::string shellWord(const std::string& word);

// Prints both commands for the shown shape and view on standard output, the tools named by their
// place beside the viewer's own program.
void printReproducingCommands();
