#include "FrameLoop.h"

#include "ConsoleOutput.h"
#include "Input.h"
#include "ResizeReport.h"
#include "Scene.h"
#include "Screenshot.h"
#include "SceneFrame.h"
#include "WindowFrame.h"
#include "WindowLife.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <iostream>

namespace {
constexpr int framePeriodMs = 33;
}

void initGlut(int argc, char** argv)
{
    // the viewer's size and place first, so that X's standard -geometry, which glutInit reads,
    // wins over them
    glutInitWindowSize(viewerState.windowWidth, viewerState.windowHeight);
    glutInitWindowPosition(10, 10);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
    glutCreateWindow(argv[0]);

    glutDisplayFunc(onDisplay);
    glutTimerFunc(framePeriodMs, onTimer, framePeriodMs);
    glutReshapeFunc(onReshape);
    glutKeyboardFunc(onKey);
    glutSpecialFunc(onSpecialKey);
    glutMouseFunc(onMouseButton);
    glutMotionFunc(onMouseMotion);
    glutWindowStatusFunc(onWindowStatus);
    watchWindow();
}

void onDisplay()
{
    // a frame into a drawable larger than the GL takes crashes llvmpipe; the reshape shrinks it
    const ViewportSize fitted = viewportFor(viewerState.windowWidth, viewerState.windowHeight);
    if (fitted.width != viewerState.windowWidth || fitted.height != viewerState.windowHeight)
        return;
    drawScene();
    // the picture is the frame about to be shown, read before the swap leaves it undefined
    // every press is a picture, however many came before the frame
    for (; viewerState.screenshotsAsked > 0; --viewerState.screenshotsAsked)
        saveScreenshot();
    glutSwapBuffers();
}

void onTimer(int value)
{
    glutTimerFunc(value, onTimer, value);
    // reports that a slow reader left behind go out as it takes them
    flushConsoleOutput();
    glutPostRedisplay();
}

void onReshape(int width, int height)
{
    viewerState.windowWidth = width;
    viewerState.windowHeight = height;
    setPerspective();
    printResizeReport(std::cout, width, height, queryWindowFrameSize(width, height));
    // the window is made as large as the GL draws, as a window manager's largest size would
    const ViewportSize fitted = viewportFor(width, height);
    // (without a window of GLUT's own, as offscreen, there is nothing to shrink)
    if ((fitted.width != width || fitted.height != height) && glutGetWindow() != 0)
        glutReshapeWindow(fitted.width, fitted.height);
}
