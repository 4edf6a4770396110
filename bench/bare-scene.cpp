// What the viewer's first frame costs when written straight against the
// libraries: the same window, the same texture decoded by LodePNG and uploaded
// with the same calls, the same knot and torus arrays drawn once with the same
// GL state (so that llvmpipe builds the same shader variants: lit, texturing
// on, blended, offset triangles, lines, points and bitmap text), and the eight
// lines of overlay text plus the hint. The start-up timing runs it beside
// knot-viewer; what is left between the two is the viewer's own work.
#include "Colours.h"
#include "Torus.h"
#include "TrefoilKnot.h"

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <lodepng.h>

#include <cstdio>
#include <vector>

namespace {

// Builds both meshes in main, sets up GL once, then lets freeglut's callbacks draw. onDisplay
// dereferences these two pointers without a null check, so main sets them before the loop starts,
// and the meshes live as long as main does. onReshape stores the window size that onDisplay uses
// to place the overlay text. The drawing helpers turn lighting and texturing back on when they
// finish, so each pass can assume both are on.
TrefoilKnot* knotMesh = nullptr;
Torus* torusMesh = nullptr;
int windowWidth = 800;
int windowHeight = 800;

// One vertex is 8 floats: position at 0, normal at 3, texture coordinates at 6, so vertex 2 starts
// at float 16. GL reads these client arrays during the draw call, so the mesh must not be rebuilt
// before it returns.
void surface(const IndexedMesh& mesh)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    const float* base = mesh.getInterleavedVertices().data();
    const GLsizei stride = 8 * sizeof(float);
    glVertexPointer(3, GL_FLOAT, stride, base);
    glNormalPointer(GL_FLOAT, stride, base + 3);
    glTexCoordPointer(2, GL_FLOAT, stride, base + 6);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.getIndices().size()), GL_UNSIGNED_INT,
                   mesh.getIndices().data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// Leaves the vertex array enabled for the caller's draw calls, so every call needs a matching
// endUnlit. The diffuse material stays changed afterwards; a lit surface drawn next has to set its
// own.
void unlit(const float colour[4], const float* positions)
{
    glColor4fv(colour);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, colour);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions);
}

void endUnlit()
{
    glDisableClientState(GL_VERTEX_ARRAY);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
}

void text(const char* line, int x, int y)
{
    // These two groups cover the current colour, the raster position and the lighting switch, but
    // not the texture switch, which is therefore turned back on by hand.
    glPushAttrib(GL_CURRENT_BIT | GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    // The colour comes before the raster position because glRasterPos latches it; a later change
    // would not reach the bitmaps.
    glColor4fv(colours::text);
    // A position outside the view volume is invalid and the whole line is dropped, as happens to
    // the lower rows in a very short window.
    glRasterPos2i(x, y);
    for (const char* c = line; *c != '\0'; ++c)
        glutBitmapCharacter(GLUT_BITMAP_8_BY_13, static_cast<unsigned char>(*c));
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glPopAttrib();
}

void onDisplay()
{
    const TrefoilKnot& knot = *knotMesh;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glMaterialfv(GL_FRONT, GL_AMBIENT, colours::materialAmbient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, colours::materialDiffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, colours::materialSpecular);
    glMaterialf(GL_FRONT, GL_SHININESS, colours::materialShininess);
    glPushMatrix();
    glTranslatef(0, 0, -5.0f);
    glRotatef(0, 1, 0, 0);
    glRotatef(0, 0, 1, 0);

    // Object 0 is never given an image here, so the surfaces show their material colour although
    // texturing is enabled.
    glBindTexture(GL_TEXTURE_2D, 0);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, colours::materialDiffuse);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the filled triangles slightly back in depth, so that edges and points at the same
    // positions are not hidden by them.
    glPolygonOffset(1.0f, 1.0f);
    surface(knot);
    glDisable(GL_POLYGON_OFFSET_FILL);
    unlit(colours::knotEdge, knot.getVertices().data());
    glDrawElements(GL_LINES, static_cast<GLsizei>(knot.getLineIndices().size()), GL_UNSIGNED_INT,
                   knot.getLineIndices().data());
    endUnlit();
    glPointSize(5);
    unlit(colours::knotPoint, knot.getVertices().data());
    for (const std::uint32_t vertex : knot.markerVertices())
        glDrawArrays(GL_POINTS, static_cast<GLint>(vertex), 1);
    endUnlit();
    glPointSize(1);

    glBindTexture(GL_TEXTURE_2D, 0);
    // Needed because unlit left the point colour in the diffuse material.
    glMaterialfv(GL_FRONT, GL_DIFFUSE, colours::torusDiffuse);
    surface(*torusMesh);

    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is one pixel, with the origin at the bottom left. Text at z 0 gets depth 0.5, while
    // a point 5 units from the camera gets about 0.8, so the text passes the depth test there.
    glOrtho(0, windowWidth, 0, windowHeight, -1, 1);
    char line[64];
    const float radii[3] = {knot.getMajorRadius(), knot.getMinorRadius(), knot.getTubeRadius()};
    const char* const radiusLabels[3] = {"Major Radius", "Minor Radius", "Tube Radius"};
    // The row number runs on through both loops: radii take rows 1 to 3, counts 4 to 8. At height
    // 800 the baselines go from 787 down to 696.
    int k = 1;
    for (int r = 0; r < 3; ++r, ++k) {
        std::snprintf(line, sizeof line, "%s: %.3f", radiusLabels[r], static_cast<double>(radii[r]));
        text(line, 1, windowHeight - 13 * k);
    }
    const long counts[5] = {knot.getLeafCount(), knot.getSectorCount(), knot.getSideCount(),
                            static_cast<long>(knot.getVertexCount()), static_cast<long>(knot.getIndexCount())};
    const char* const countLabels[5] = {"N Count", "Sector Count", "Side Count", "Vertex Count", "Index Count"};
    for (int c = 0; c < 5; ++c, ++k) {
        std::snprintf(line, sizeof line, "%s: %ld", countLabels[c], counts[c]);
        text(line, 1, windowHeight - 13 * k);
    }
    text("Press N to change the number of leaves", 1, 1);
    // Each pop acts on the current matrix mode's stack, so the projection is restored before
    // switching back to the model view.
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    glPopMatrix();
    glutSwapBuffers();
}

// A GLUT timer fires once, so it rearms itself; value carries the period, and 33 ms asks for about
// 30 frames a second.
void onTimer(int value)
{
    glutTimerFunc(static_cast<unsigned>(value), onTimer, value);
    glutPostRedisplay();
}

void onReshape(int width, int height)
{
    windowWidth = width;
    windowHeight = height;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A height of 0 counts as 1 to avoid dividing by zero.
    gluPerspective(40.0, static_cast<double>(width) / (height == 0 ? 1 : height), 1.0, 1000.0);
    // onDisplay starts by pushing and moving the model view matrix, so this mode must be current
    // on return.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    std::printf("window resized: %d x %d\n", width, height);
    std::fflush(stdout);
}

void uploadTexture(const char* fileName)
{
    std::vector<unsigned char> pixels;
    unsigned width = 0;
    unsigned height = 0;
    // Decodes to 8-bit RGBA by default, 4 bytes a pixel, so every row meets the unpack alignment
    // of 4. On failure no texture is made and the scene is still drawn.
    if (lodepng::decode(pixels, width, height, fileName) != 0)
        return;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_MODULATE));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLfloat>(GL_LINEAR_MIPMAP_LINEAR));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLfloat>(GL_LINEAR));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLfloat>(GL_REPEAT));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLfloat>(GL_REPEAT));
    const auto w = static_cast<GLsizei>(width);
    const auto h = static_cast<GLsizei>(height);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gluBuild2DMipmaps(GL_TEXTURE_2D, 4, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

}  // namespace

int main(int argc, char** argv)
{
    // the viewer's knot and torus, in the viewer's order
    TrefoilKnot knot{TrefoilKnotParameters{}};
    Torus torus{TorusParameters{}};
    knotMesh = &knot;
    torusMesh = &torus;

    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
    glutInitWindowSize(800, 800);
    glutInitWindowPosition(10, 10);
    // Creates the GL context, so the GL calls and callback registrations must follow it.
    glutCreateWindow(argv[0]);
    glutDisplayFunc(onDisplay);
    glutTimerFunc(33, onTimer, 33);
    glutReshapeFunc(onReshape);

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
    glLightfv(GL_LIGHT0, GL_AMBIENT, colours::lightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, colours::lightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, colours::lightSpecular);
    // The position is transformed by the model view matrix of this moment, still the identity, so
    // the light stays fixed relative to the camera.
    glLightfv(GL_LIGHT0, GL_POSITION, colours::lightPosition);
    glEnable(GL_LIGHT0);

    // The relative name is looked up in the working directory.
    uploadTexture("grid4096x512.png");
    glutMainLoop();
    return 0;
}
