// GL tests of the mesh core's three draw operations in a real
// context: the state each one leaves behind, the arrays it points GL at, and
// what reaches the pixels. A test-only subclass builds meshes by hand (also an
// empty one, which no shape can be).
#include "GlWindow.h"
#include "IndexedMesh.h"
#include "Torus.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 200;

class DrawMesh : public IndexedMesh {
public:
    using IndexedMesh::addIndices;
    using IndexedMesh::addLineIndices;
    using IndexedMesh::addNormal;
    using IndexedMesh::addTexCoord;
    using IndexedMesh::addVertex;
    using IndexedMesh::buildInterleaved;

    // Writable access to the records drawSurface reads, eight floats a vertex: position, normal,
    // then texture coordinate. A change here leaves the separate positions alone, which lets a
    // test tell the two sources apart.
    std::vector<float>& rawInterleaved() { return interleavedVertices; }

    // one vertex with a +Z normal and texture coordinate (0, 0)
    void vertex(float x, float y, float z)
    {
        addVertex(x, y, z);
        addNormal(0, 0, 1);
        addTexCoord(0, 0);
    }
};

const float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};

class IndexedMeshDrawTest : public ::testing::Test {
protected:
    // Puts the state the tests rely on back to known values, because the edge draws leave lighting
    // and texturing on and a test may leave depth testing on; without this the outcome could
    // depend on the order of the tests.
    void SetUp() override
    {
        openGlWindow(kWidth, kHeight);
        // glGetError hands out one recorded error a call, so it is called until none is left;
        // TearDown then reports only errors of the test itself.
        while (glGetError() != GL_NO_ERROR) {
        }
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Four units over 200 pixels give 50 pixels a unit, with the origin in the middle of the
        // view at (100, 100).
        glOrtho(-2, 2, -2, 2, -2, 2);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glPolygonOffset(0.0f, 0.0f);
        glColor4f(1, 1, 1, 1);
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // GL keeps an error until it is read, so one check here covers the calls of the test body that
    // made no check of their own.
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

    static void expectClientArraysDisabled(const char* after)
    {
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY)) << after;
        EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY)) << after;
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << after;
    }

    // Counts what is not black, whatever its alpha: all pixels less the black ones. A blank view
    // gives 40000 - 40000 = 0.
    static int litPixels()
    {
        const auto buffer = readBackBuffer(kWidth, kHeight);
        return kWidth * kHeight - countPixels(buffer, {0, 0, 0, 0}, {0, 0, 0, 255});
    }

    // GL keeps an array's pointer after the array is disabled, so it can still be read once the
    // draw has returned.
    static const void* pointerOf(GLenum name)
    {
        void* pointer = nullptr;
        glGetPointerv(name, &pointer);
        return pointer;
    }

    static GLint integerOf(GLenum name)
    {
        // No caller expects -1, so a query that writes nothing fails its comparison.
        GLint value = -1;
        glGetIntegerv(name, &value);
        return value;
    }
};

}  // namespace

// ---------------------------------------------------------------- state left behind

TEST_F(IndexedMeshDrawTest, DrawEdgesEnablesLightingAndTexturingEvenIfDisabledBefore)
{
    const Torus torus;
    ASSERT_FALSE(glIsEnabled(GL_LIGHTING));
    ASSERT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    torus.drawEdges(kRed);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    // and when they were enabled before
    torus.drawEdges(kRed);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(IndexedMeshDrawTest, DrawEdgesLeavesColourAndFrontDiffuseSetToTheEdgeColour)
{
    // Unlit drawing takes the current colour and lit drawing the material's diffuse colour, so
    // whatever is drawn next without setting them inherits the edge colour either way. The
    // components differ from each other, so swapped channels would show.
    const Torus torus;
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    torus.drawEdges(colour);
    std::array<float, 4> current{}, diffuse{};
    glGetFloatv(GL_CURRENT_COLOR, current.data());
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse.data());
    for (int c = 0; c < 4; ++c) {
        EXPECT_FLOAT_EQ(current[c], colour[c]) << c;
        EXPECT_FLOAT_EQ(diffuse[c], colour[c]) << c;
    }
}

TEST_F(IndexedMeshDrawTest, DrawSurfaceWithEdgesLeavesPolygonOffsetFillDisabled)
{
    const Torus torus;
    torus.drawSurfaceWithEdges(kRed);
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    float factor = 0, units = 0;
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    // SetUp zeroed the factor and the units, so the ones found here come from the draw. They stay
    // set; only the capability is switched off.
    EXPECT_EQ(factor, 1.0f);
    EXPECT_EQ(units, 1.0f);
    // the edge draw inside it leaves lighting and texturing on as well
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    // also when the offset was on before
    glEnable(GL_POLYGON_OFFSET_FILL);
    torus.drawSurfaceWithEdges(kRed);
    // The offset is switched off, not restored: a caller that had it on must enable it again after
    // this draw.
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
}

TEST_F(IndexedMeshDrawTest, ClientArraysAreDisabledAfterEachDraw)
{
    for (const bool smooth : {true, false}) {
        const Torus torus(1.0f, 0.5f, 30, 9, smooth, 3);
        torus.drawSurface();
        expectClientArraysDisabled("drawSurface");
        torus.drawEdges(kRed);
        expectClientArraysDisabled("drawEdges");
        torus.drawSurfaceWithEdges(kRed);
        expectClientArraysDisabled("drawSurfaceWithEdges");
    }
    // drawSurface disables all three even when they were on before it
    const Torus torus;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    torus.drawSurface();
    expectClientArraysDisabled("drawSurface after enabling");
    // Only the vertex array is turned on and checked here; the test makes no promise about what
    // drawEdges does with normal or texture coordinate arrays that were already on.
    glEnableClientState(GL_VERTEX_ARRAY);
    torus.drawEdges(kRed);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
}

TEST_F(IndexedMeshDrawTest, DrawSurfaceSetsNoStateOfItsOwn)
{
    const Torus torus;
    // Each capability is tried both off and on, since a draw that forced one of the two values
    // would pass unnoticed if that value were the only one tried.
    for (const bool on : {false, true}) {
        for (const GLenum cap : {GL_LIGHTING, GL_TEXTURE_2D, GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE})
            on ? glEnable(cap) : glDisable(cap);
        const float colour[4] = {0.125f, 0.375f, 0.625f, 0.875f};
        glColor4fv(colour);
        torus.drawSurface();
        for (const GLenum cap : {GL_LIGHTING, GL_TEXTURE_2D, GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE})
            EXPECT_EQ(static_cast<bool>(glIsEnabled(cap)), on) << "capability " << cap;
        EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
        std::array<float, 4> current{};
        glGetFloatv(GL_CURRENT_COLOR, current.data());
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(current[c], colour[c]);
    }
}

// ---------------------------------------------------------------- the arrays GL is pointed at

TEST_F(IndexedMeshDrawTest, DrawSurfacePointsAtTheInterleavedRecords)
{
    const Torus torus;
    torus.drawSurface();
    // A record is 8 floats, so the stride is 8 * 4 = 32 bytes, with the normal 3 floats in and the
    // texture coordinate 6. Equal addresses show that GL is pointed at the mesh's own storage and
    // not at a copy.
    const float* base = torus.getInterleavedVertices().data();
    EXPECT_EQ(pointerOf(GL_VERTEX_ARRAY_POINTER), base);
    EXPECT_EQ(pointerOf(GL_NORMAL_ARRAY_POINTER), base + 3);
    EXPECT_EQ(pointerOf(GL_TEXTURE_COORD_ARRAY_POINTER), base + 6);
    EXPECT_EQ(integerOf(GL_VERTEX_ARRAY_STRIDE), 32);
    EXPECT_EQ(integerOf(GL_NORMAL_ARRAY_STRIDE), 32);
    EXPECT_EQ(integerOf(GL_TEXTURE_COORD_ARRAY_STRIDE), 32);
    EXPECT_EQ(integerOf(GL_VERTEX_ARRAY_SIZE), 3);
    EXPECT_EQ(integerOf(GL_TEXTURE_COORD_ARRAY_SIZE), 2);
    EXPECT_EQ(integerOf(GL_VERTEX_ARRAY_TYPE), GL_FLOAT);
    EXPECT_EQ(integerOf(GL_NORMAL_ARRAY_TYPE), GL_FLOAT);
    EXPECT_EQ(integerOf(GL_TEXTURE_COORD_ARRAY_TYPE), GL_FLOAT);
}

TEST_F(IndexedMeshDrawTest, DrawEdgesPointsAtTheSeparatePositions)
{
    const Torus torus;
    torus.drawEdges(kRed);
    EXPECT_EQ(pointerOf(GL_VERTEX_ARRAY_POINTER), torus.getVertices().data());
    // A stride of 0 tells GL that the positions are tightly packed, one every 3 * 4 = 12 bytes.
    EXPECT_EQ(integerOf(GL_VERTEX_ARRAY_STRIDE), 0);
    EXPECT_EQ(integerOf(GL_VERTEX_ARRAY_SIZE), 3);
    EXPECT_EQ(integerOf(GL_VERTEX_ARRAY_TYPE), GL_FLOAT);
}

TEST_F(IndexedMeshDrawTest, SurfaceUsesInterleavedAndEdgesUseSeparatePositions)
{
    // one triangle whose separate positions lie in the left half of the view,
    // while its interleaved copy is moved into the right half
    DrawMesh mesh;
    mesh.vertex(-1.5f, -1.0f, 0.0f);
    mesh.vertex(-0.5f, -1.0f, 0.0f);
    mesh.vertex(-1.0f, 1.0f, 0.0f);
    mesh.addIndices(0, 1, 2);
    mesh.addLineIndices(0, 1);
    mesh.addLineIndices(1, 2);
    mesh.addLineIndices(2, 0);
    mesh.buildInterleaved();
    // x is the first float of a record, so floats 0, 8 and 16 move by 2 and the copy spans x from
    // 0.5 to 1.5 instead of -1.5 to -0.5. This has to follow buildInterleaved, which makes the
    // records.
    for (std::size_t k = 0; k < 3; ++k)
        mesh.rawInterleaved()[8 * k] += 2.0f;

    // Counts the pixels whose red, green and blue lie within the limits, alpha ignored, on each
    // side of column 100. That column is x = 0 in view units, which neither triangle touches.
    auto halves = [](const std::vector<unsigned char>& buffer, Rgba low, Rgba high) {
        int left = 0, right = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const Rgba p = pixelAt(buffer, kWidth, x, y);
                if (p.r >= low.r && p.r <= high.r && p.g >= low.g && p.g <= high.g && p.b >= low.b && p.b <= high.b)
                    (x < kWidth / 2 ? left : right) += 1;
            }
        }
        return std::array<int, 2>{left, right};
    };

    glColor4f(1, 1, 1, 1);
    mesh.drawSurface();
    const auto surface = halves(readBackBuffer(kWidth, kHeight), {250, 250, 250, 0}, {255, 255, 255, 255});
    EXPECT_EQ(surface[0], 0);
    // The triangle is 50 pixels wide and 100 high, so it covers about 50 * 100 / 2 = 2500 pixels,
    // well above the limit.
    EXPECT_GT(surface[1], 500);

    // Clearing the colour is enough: depth testing is off, so the surface left no depth values
    // that could hide the edges.
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    mesh.drawEdges(kRed);
    const auto edges = halves(readBackBuffer(kWidth, kHeight), {250, 0, 0, 0}, {255, 5, 5, 255});
    // The base is 50 pixels long and each slanted side crosses 100 rows, about 250 red pixels in
    // all.
    EXPECT_GT(edges[0], 50);
    EXPECT_EQ(edges[1], 0);
}

// ---------------------------------------------------------------- pixels

TEST_F(IndexedMeshDrawTest, EmptyMeshDrawsNothing)
{
    DrawMesh mesh;
    EXPECT_EQ(mesh.getVertexCount(), 0u);
    EXPECT_EQ(mesh.getNormalCount(), 0u);
    EXPECT_EQ(mesh.getTexCoordCount(), 0u);
    EXPECT_EQ(mesh.getIndexCount(), 0u);
    EXPECT_EQ(mesh.getTriangleCount(), 0u);
    mesh.drawSurface();
    expectClientArraysDisabled("drawSurface of an empty mesh");
    // Errors are read after each draw, so that a failure names the draw that caused it; the check
    // in TearDown could not tell the three apart.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    mesh.drawEdges(kRed);
    expectClientArraysDisabled("drawEdges of an empty mesh");
    // The state drawEdges leaves does not depend on there being an edge to draw: an early return
    // for an empty mesh would have to keep this.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    mesh.drawSurfaceWithEdges(kRed);
    expectClientArraysDisabled("drawSurfaceWithEdges of an empty mesh");
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(litPixels(), 0);

    // interleaved but without triangles or edges: still nothing
    DrawMesh points;
    points.vertex(0, 0, 0);
    points.vertex(1, 0, 0);
    points.vertex(0, 1, 0);
    points.buildInterleaved();
    points.drawSurfaceWithEdges(kRed);
    EXPECT_EQ(litPixels(), 0);
}

TEST_F(IndexedMeshDrawTest, TorusSurfaceCoversTheRingButNotTheHole)
{
    const Torus torus;  // Z up, seen along -Z: a ring from radius 0.5 to 1.5
    glColor4f(1, 1, 1, 1);
    torus.drawSurface();
    const auto buffer = readBackBuffer(kWidth, kHeight);
    // Turns view units into a pixel: x = 1.0 gives (1 + 2) / 4 * 200 = 150 and x = 0 gives 100.
    // The arguments must stay below 2, as 2 itself would give 200, one past the last column.
    auto at = [&](float x, float y) {
        const int px = static_cast<int>((x + 2.0f) / 4.0f * kWidth);
        const int py = static_cast<int>((y + 2.0f) / 4.0f * kHeight);
        return pixelAt(buffer, kWidth, px, py);
    };
    EXPECT_EQ(at(0, 0).r, 0);       // the hole
    EXPECT_EQ(at(1.9f, 0).r, 0);    // outside
    EXPECT_EQ(at(1.0f, 0).r, 255);  // on the ring
    EXPECT_EQ(at(0, -1.0f).r, 255);
    // This point is about 0.99 from the centre, near the middle of the ring, and checks a diagonal
    // direction besides the two axes.
    EXPECT_EQ(at(-0.7f, 0.7f).r, 255);
    // The ring's area is pi * (1.5 * 1.5 - 0.5 * 0.5), about 6.28 square units of 2500 pixels
    // each, so some 15700 white pixels are expected.
    EXPECT_GT(countPixels(buffer, {255, 255, 255, 0}, {255, 255, 255, 255}), 1000);
}

TEST_F(IndexedMeshDrawTest, EdgesAreDrawnOverTheOffsetSurface)
{
    const Torus torus(1.0f, 0.5f, 30, 9, false, 3);
    glEnable(GL_DEPTH_TEST);
    // GL_LESS rejects a fragment at exactly the stored depth. The edges lie on the surface, so
    // they depend on the polygon offset having pushed the filled triangles back.
    glDepthFunc(GL_LESS);
    glColor4f(1, 1, 1, 1);
    torus.drawSurfaceWithEdges(kRed);
    const auto buffer = readBackBuffer(kWidth, kHeight);
    const int red = countPixels(buffer, {250, 0, 0, 0}, {255, 5, 5, 255});
    const int white = countPixels(buffer, {250, 250, 250, 0}, {255, 255, 255, 255});
    // Both colours have to be there: red shows that edges pass the depth test, white that the
    // surface between them is still visible.
    EXPECT_GT(red, 300);
    EXPECT_GT(white, 1000);
}
