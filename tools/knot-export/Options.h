// Command line of knot-export: the tools' GNU-style options (`--name value`,
// `--name=value`, `-o FILE`, `-oFILE`), parsed strictly into one record. The
// first thing wrong ends the parse with one message line; later arguments are
// not looked at, so nothing is written on a bad command line.
#pragma once

#include "Formats.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace knotexport {

using meshfiles::Format;

// The trefoil, its torus, a torus knot T(p, q), or a curve from a file.
enum class ShapeKind { Knot, Torus, TorusKnot, Curve };

// A number as the user typed it, kept for messages, beside its value.
template <typename T>
struct Given {
    T value;
    std::string text;
};

// Unset fields take the viewer's values for the chosen shape.
struct Options {
    ShapeKind shape = ShapeKind::Knot;
    std::optional<Given<float>> majorRadius;
    std::optional<Given<float>> minorRadius;
    std::optional<Given<float>> tubeRadius;
    std::optional<Given<int>> leafCount;
    std::optional<Given<int>> p;        // torus knot: turns about the axis
    std::optional<Given<int>> q;        // torus knot: turns through the hole
    std::string curveFile;              // curve: the file of its points
    std::optional<Given<int>> sectorCount;
    std::optional<Given<int>> sideCount;
    std::optional<bool> smooth;
    std::optional<int> tubeMode;  // 0 Project, 1 Transform
    std::optional<int> upAxis;    // 1 X, 2 Y, 3 Z
    std::optional<Format> format;
    std::string output;  // "-" is standard output
    bool asBuilt = false;                // the shape's arrays as the viewer holds them, seams open
    std::optional<Given<float>> scale;   // positive
    std::optional<Given<float>> size;    // positive: the largest extent after scaling
    std::string texture;                 // a PNG file embedded in glTF; empty: none
};

enum class Action { Export, Help, Version, Fail };

struct ParseResult {
    Action action = Action::Fail;
    Options options;
    std::string error;  // one line, without the program's prefix
};

// `args` without the program name. --help and --version win over anything after them.
ParseResult parseArguments(const std::vector<std::string_view>& args);

// --format if given, else by the output's extension (in any case), else OBJ; the parse
// refuses an extension that names no format.
Format resolvedFormat(const Options& options);

std::string helpText();

}  // namespace knotexport
