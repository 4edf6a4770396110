#include "ConsoleOutput.h"
#include "FatalSignals.h"
#include "FrameLoop.h"
#include "SceneFrame.h"
#include "StandardStreams.h"
#include "ViewerStart.h"
#include "Scene.h"
#include "WindowLife.h"

#include <GL/freeglut.h>

int main(int argc, char** argv)
{
    openStandardStreams();
    // a save cut short by a signal leaves no temporary file, as the tools' writes do not
    removeTemporaryFilesOnFatalSignals();
    // everything that can refuse the command line does so before a display is needed
    const int refused = startFromCommandLine(argc, argv);
    if (refused >= 0)
        return refused;
    ignoreClosedStdout();
    startConsoleOutput();
    initViewerState();
    adoptShownShape();
    initGlut(argc, argv);
    initGl();
    loadViewerTexture();
    glutMainLoop();
    return 0;
}
