// The viewer's own command line, read from what is left once GLUT has taken
// its options (-display, -geometry, ...): the shape options of the tools' one
// table (options/), in the tools' words, and the texture image. Parsing
// needs no display, so --help, --version and every bad value are answered
// before a window is asked for.
#pragma once

#include "ShapeOptions.h"
#include "ShapeParameters.h"
#include "ToolOptions.h"

#include <string>
#include <string_view>
#include <vector>

struct ViewerOptions {
    ShapeParameters shape;             // the trefoil unless --shape says otherwise
    shapeoptions::GivenOptions given;  // the shape options given, as typed
    std::string textureFile;           // --texture; empty: grid4096x512.png where it is found
};

using ViewerCommandLine = tooloptions::CommandLine<ViewerOptions>;

// The arguments after the program's name, as glutInit leaves them.
ViewerCommandLine parseViewerCommandLine(const std::vector<std::string_view>& args);

// argv without its name and without what glutInit takes out of it, the same way: -display
// and -geometry with their values, -direct, -indirect, -iconic, -gldebug and -sync.
std::vector<std::string_view> withoutGlutOptions(int argc, const char* const* argv);

std::string viewerHelpText();
const char* viewerVersionText();
