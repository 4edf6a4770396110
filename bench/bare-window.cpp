// The least a freeglut program can do to show the viewer's window: the same
// display mode, size and position, one cleared frame swapped to the screen, a
// line on the first reshape as the viewer prints one. The start-up timing runs
// it beside knot-viewer, so that the difference is the viewer's own work.
#include <GL/freeglut.h>

#include <cstdio>

namespace {
void onDisplay()
{
    // a colour nothing else on the screen has, so that the first frame is easy to find
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glutSwapBuffers();
}

void onReshape(int width, int height)
{
    glViewport(0, 0, width, height);
    std::printf("window resized: %d x %d\n", width, height);
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
    glutInitWindowSize(800, 800);
    glutInitWindowPosition(10, 10);
    glutCreateWindow(argv[0]);
    glutDisplayFunc(onDisplay);
    glutReshapeFunc(onReshape);
    glutMainLoop();
    return 0;
}
