// Command line of knot-export: the tools' GNU-style options (`--name value`,
// `--name=value`, `-o FILE`, `-oFILE`), parsed strictly into one record. The
// first thing wrong ends the parse with one message line; later arguments are
// not looked at, so nothing is written on a bad command line.
#pragma once

#include "Formats.h"
#include "MeshExport.h"
#include "ShapeOptions.h"
#include "ShapeParameters.h"
#include "ToolOptions.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace knotexport {

using meshfiles::Format;

// A number as the user typed it, kept for messages, beside its value.
using meshexport::Given;

// The shape record starts at the viewer's values for every kind; the options change it.
struct Options {
    ShapeParameters shape;
    shapeoptions::GivenOptions given;  // the shape options given, as typed
    std::optional<Format> format;
    std::string output;  // "-" is standard output
    bool asBuilt = false;                // the shape's arrays as the viewer holds them, seams open
    bool unite = false;                  // --union: the tube united with itself, one solid
    std::optional<Given<float>> scale;   // positive
    std::optional<Given<float>> size;    // positive: the largest extent after scaling
    std::string texture;                 // a PNG file embedded in glTF; empty: none
};

// What --texture embeds: the viewer's own image, from the working directory.
inline constexpr const char* kGridTexture = "grid4096x512.png";

using ParseResult = tooloptions::CommandLine<Options>;
using Action = tooloptions::CommandAction;

// `args` without the program name. --help and --version win over anything after them.
ParseResult parseArguments(const std::vector<std::string_view>& args);

// --format if given, else by the output's extension (in any case), else OBJ; the parse
// refuses an extension that names no format.
Format resolvedFormat(const Options& options);

std::string helpText();

}  // namespace knotexport
