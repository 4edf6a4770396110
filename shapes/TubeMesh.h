// TubeMesh: the part of a tube swept along a closed path that does not depend on
// where the path comes from (the trefoil knot's formula, a torus knot, a file's
// spline). It keeps the tube's parameters, the drawn path (its points turned
// with the mesh, its segments) and the circle, and builds the mesh from any Z-up
// curve by the stages of TubeStages.h: smooth (one vertex a ring point) or flat
// (four vertices and one face normal a quad), then turned to the up axis.
#pragma once

#include "IndexedMesh.h"
#include "ShapeParameters.h"
#include "MeshGrid.h"
#include "TubeStages.h"

#include <cstdint>
#include <vector>

enum TubeMode : int { Project = 0, Transform = 1 };

class TubeMesh : public IndexedMesh {
public:
    static constexpr int kMinSideCount = TubeParameters::kMinSideCount;  // smaller side counts are raised to this

    // Turns the built mesh and the path in place; ignores the current axis and values outside 1..3.
    void setUpAxis(int axis);
    // The turn itself (mesh and path points, not tangents or circle); records no axis.
    void rotateUpAxis(int from, int to) override;

    float getTubeRadius() const { return tubeRadius; }
    int getSectorCount() const { return sectorCount; }  // n, the path's segments; 0 without a tube
    int getSideCount() const { return sideCount; }
    bool getSmooth() const { return smooth; }
    int getUpAxis() const { return upAxis; }
    int getTubeMode() const { return tubeMode; }
    // The tube's values as built: sectorCount is the path's segments.
    TubeParameters tubeParameters() const { return {tubeRadius, sectorCount, sideCount, smooth, upAxis, tubeMode}; }
    // How the built arrays lie on the tube's grid: rings along the path, points around it.
    MeshGrid grid() const { return tube::tubeGrid(sectorCount, sideCount, smooth); }

    // x, y, z per point: samples P[0..n] and the circle's s + 1 points (in Project mode as
    // placed at sample 0, which is ring 0).
    const std::vector<float>& getPathPoints() const { return pathPoints; }
    const std::vector<std::uint32_t>& getPathIndices() const { return pathIndices; }
    const std::vector<float>& getSectionPoints() const { return sectionPoints; }

    // Vertices drawPoints marks: the first entry of every sector's 6s indices, then the last entry.
    std::vector<std::uint32_t> markerVertices() const;

    // Path line and ring markers, unlit and untextured; leave lighting and texturing enabled.
    void drawPath(const float colour[4]) const;
    void drawPoints(const float colour[4]) const;

    // Rebuild the mesh from the shape's path: one vertex per ring point, or four per quad.
    virtual void buildSmooth() = 0;
    virtual void buildFlat() = 0;

protected:
    // `tubeRadius` is what the first set(...) keeps when it is given a radius not > 0.
    explicit TubeMesh(float tubeRadius) : tubeRadius(tubeRadius) {}

    // Radius stored only if > 0 (NaN never); sideCount raised to kMinSideCount; upAxis outside
    // 1..3 becomes 3; tubeMode 1 is Transform, anything else Project. Builds nothing.
    void storeTubeParameters(float tubeRadius, int sideCount, bool smooth, int upAxis, int tubeMode);
    // Runs the build `smooth` picks; every set and changing setter ends here.
    void rebuild();

    // Also releases the drawn path and the circle.
    void clearArrays() override;

    // The path arrays at their exact sizes for sectorCount, the segments and the circle written;
    // the path's points are left for the shape to write.
    void preparePathAndSection();
    // The mesh swept along `curve` (Z up, sectorCount segments) with the circle, then turned to
    // the up axis; Project leaves the circle as placed at sample 0.
    void sweepSmooth(const tube::Curve& curve);
    void sweepFlat(const tube::Curve& curve);

    float tubeRadius;
    int sectorCount = 0;
    int sideCount = kMinSideCount;
    bool smooth = false;
    int upAxis = 3;
    int tubeMode = Project;
    std::vector<float> pathPoints;  // turned with the mesh, for drawing
    std::vector<std::uint32_t> pathIndices;
    std::vector<float> sectionPoints;

private:
    tube::Placement placement() const;
};
