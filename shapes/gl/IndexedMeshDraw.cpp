// The mesh core's draw operations: client-side arrays, one indexed draw each.
#include "IndexedMesh.h"

#include <GL/gl.h>

// Position, normal and texture coordinate come from one array with a shared stride, the normal 3
// floats and the texture coordinate 6 floats into each record.
void IndexedMesh::drawSurface() const
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    const float* base = interleavedVertices.data();
    glVertexPointer(3, GL_FLOAT, interleavedStride, base);
    // An empty vector may give a null base, and then no offset is added to it.
    glNormalPointer(GL_FLOAT, interleavedStride, base ? base + 3 : nullptr);
    glTexCoordPointer(2, GL_FLOAT, interleavedStride, base ? base + 6 : nullptr);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, indices.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// Pair each call with endUnlitDraw. The draws issued in between index into `positions`, tightly
// packed x, y, z, which must stay alive until they are done.
void IndexedMesh::beginUnlitDraw(const float colour[4], const float* positions)
{
    glColor4fv(colour);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, colour);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions);
}

void IndexedMesh::endUnlitDraw()
{
    glDisableClientState(GL_VERTEX_ARRAY);
    // on afterwards whatever they were before: the frame relies on both being on
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
}

void IndexedMesh::drawEdges(const float colour[4]) const
{
    // the separate position array, not the interleaved one
    beginUnlitDraw(colour, vertices.data());
    glDrawElements(GL_LINES, static_cast<GLsizei>(lineIndices.size()), GL_UNSIGNED_INT, lineIndices.data());
    endUnlitDraw();
}

void IndexedMesh::drawSurfaceWithEdges(const float colour[4]) const
{
    // Filled faces are pushed slightly back in depth, so the edges, which lie exactly in them and
    // are drawn without the offset, are not lost to depth ties.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    drawSurface();
    glDisable(GL_POLYGON_OFFSET_FILL);
    drawEdges(colour);
}
