// Which file the viewer takes its texture from: grid4096x512.png in the working
// folder first; when there is none there, the one the build wrote
// beside the program, so that `build/knot-viewer` started from the checkout
// still finds it.
#pragma once

#include <string>
#include <vector>

inline constexpr const char* kTextureName = "grid4096x512.png";

struct TextureChoice {
    std::string file;      // the file to read, as it is opened; empty when there is none
    std::string notFound;  // one line naming where it was looked for, when there is none
};

// `workingFolder` and `programFolder` as absolute paths, for the message; a name in the working
// folder is given as the bare name, as the viewer opens it. Anything at the name
// counts as there (a FIFO too), so that it is refused as it is, not passed over.
TextureChoice chooseTexture(const std::string& workingFolder, const std::string& programFolder);

// Every place of the search where something has the name, in its order: a file that cannot be
// used is passed over for the next, its reason said.
std::vector<std::string> textureCandidates(const std::string& workingFolder, const std::string& programFolder);

// The working folder, absolute; empty when it cannot be told.
std::string workingFolder();
