// Where the viewer's own executable lies, so that what the build put beside it
// (the texture, knot-export, knot-render) is found from any working folder.
#pragma once

#include <string>

// The folder of /proc/self/exe, without a trailing slash; empty when the system does not say.
std::string programFolder();
