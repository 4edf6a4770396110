#include "ConsoleOutput.h"
#include "FrameLoop.h"
#include "StandardStreams.h"
#include "Texture.h"
#include "ViewerState.h"
#include "WindowLife.h"

#include <GL/freeglut.h>

int main(int argc, char** argv)
{
    openStandardStreams();
    ignoreClosedStdout();
    startConsoleOutput();
    initViewerState();
    initGlut(argc, argv);
    initGl();
    viewerState.textureId = loadTexture("grid4096x512.png", true);
    glutMainLoop();
    return 0;
}
