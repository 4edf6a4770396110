// The viewer's key C: the commands for what it shows, on standard output. Kept apart from
// controls/ReproducingCommands.cpp, which the web page builds too: this one reads the viewer's own
// shown shape and program folder.
#include "ProgramFolder.h"
#include "ReproducingCommands.h"
#include "ShownShape.h"
#include "Scene.h"

#include <iostream>

void printReproducingCommands()
{
    const std::string folder = programFolder();
    const auto tool = [&folder](const char* name) { return folder.empty() ? std::string(name) : folder + "/" + name; };
    std::cout << exportCommand(tool("knot-export"), shownShape(), "knot.3mf") << std::endl;
    std::cout << renderCommand(tool("knot-render"), shownShape(), viewerState, viewerState.textureFile, "knot.png")
              << std::endl;
}
