#include "FrameLoop.h"

#include "ConsoleOutput.h"
#include "Input.h"
#include "KnotPass.h"
#include "Overlay.h"
#include "ResizeReport.h"
#include "Scene.h"
#include "Screenshot.h"
#include "ViewerState.h"
#include "WindowFrame.h"
#include "WindowLife.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <algorithm>
#include <iostream>

namespace {
constexpr int framePeriodMs = 33;
}

void initGlut(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
    glutInitWindowSize(viewerState.windowWidth, viewerState.windowHeight);
    glutInitWindowPosition(10, 10);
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

void initGl()
{
    glShadeModel(GL_SMOOTH);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    glClearColor(0, 0, 0, 0);
    glClearStencil(0);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);

    initLights();
}

void initLights()
{
    glLightfv(GL_LIGHT0, GL_AMBIENT, colours::lightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, colours::lightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, colours::lightSpecular);
    glLightfv(GL_LIGHT0, GL_POSITION, colours::lightPosition);
    glEnable(GL_LIGHT0);
}

void setPerspective()
{
    const ViewportSize viewport = viewportFor(viewerState.windowWidth, viewerState.windowHeight);
    glViewport(0, 0, viewport.width, viewport.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // a window minimised to height 0 would make the aspect a division by zero
    const int height = viewport.height == 0 ? 1 : viewport.height;
    const float aspect = static_cast<float>(viewport.width) / static_cast<float>(height);
    gluPerspective(40.0, aspect, viewerState.nearPlane, viewerState.farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

ViewportSize viewportFor(int width, int height)
{
    // a viewport or drawable beyond this crashes the software rasteriser's threads (32767 x 32767)
    GLint most[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, most);
    const auto clamp = [](int size, GLint limit) { return limit > 0 ? std::min(size, static_cast<int>(limit)) : size; };
    return {clamp(width, most[0]), clamp(height, most[1])};
}

void beginFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    glMaterialfv(GL_FRONT, GL_AMBIENT, colours::materialAmbient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, colours::materialDiffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, colours::materialSpecular);
    glMaterialf(GL_FRONT, GL_SHININESS, colours::materialShininess);

    glPushMatrix();
    glTranslatef(0, 0, -viewerState.cameraDistance);
    glRotatef(viewerState.cameraAngleX, 1, 0, 0);
    glRotatef(viewerState.cameraAngleY, 0, 1, 0);
    const float* centre = viewerState.sceneCentre;
    if (centre[0] != 0.0f || centre[1] != 0.0f || centre[2] != 0.0f)
        glTranslatef(-centre[0], -centre[1], -centre[2]);
}

void drawTorusPass()
{
    // drawn after the knot, so that blending lets the knot show through
    if (!viewerState.showTorus)
        return;
    glBindTexture(GL_TEXTURE_2D, 0);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, colours::torusDiffuse);
    torus.drawSurface();
}

void drawScene()
{
    beginFrame();
    drawKnotPass();
    drawTorusPass();
    if (viewerState.showOverlay)
        drawOverlay();
    glPopMatrix();
}

void onDisplay()
{
    // a frame into a drawable larger than the GL takes crashes llvmpipe; the reshape shrinks it
    const ViewportSize fitted = viewportFor(viewerState.windowWidth, viewerState.windowHeight);
    if (fitted.width != viewerState.windowWidth || fitted.height != viewerState.windowHeight)
        return;
    drawScene();
    // the picture is the frame about to be shown, read before the swap leaves it undefined
    if (viewerState.screenshotAsked) {
        viewerState.screenshotAsked = false;
        saveScreenshot();
    }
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
