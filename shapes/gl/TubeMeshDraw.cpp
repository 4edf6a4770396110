// The tubes' own draw operations: their centre line and the ring markers.
#include "TubeMesh.h"

#include <GL/gl.h>

void TubeMesh::drawPath(const float colour[4]) const
{
    beginUnlitDraw(colour, pathPoints.data());
    glDrawElements(GL_LINES, static_cast<GLsizei>(pathIndices.size()), GL_UNSIGNED_INT, pathIndices.data());
    endUnlitDraw();
}

void TubeMesh::drawPoints(const float colour[4]) const
{
    beginUnlitDraw(colour, vertices.data());
    for (const std::uint32_t vertex : markerVertices())
        glDrawArrays(GL_POINTS, static_cast<GLint>(vertex), 1);
    endUnlitDraw();
}
