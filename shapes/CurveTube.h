// CurveTube: a closed tube of circular cross-section swept along any closed
// curve given as samples with unit tangents (a torus knot, a spline through a
// file's points), by the same stages as the trefoil knot's tube: rings placed
// by each sample's frame (Transform) or carried along the curve with the
// closing twist spread over them (Project), then a smooth build (one vertex a
// ring point, normals away from the curve) or a flat one (four vertices and one
// face normal a quad). Triangles are counter-clockwise seen from outside;
// texture s runs along the curve, t around it. Ring n is ring 0, bit for bit.
//
// The curve's samples count as Z up; the mesh and the curve's points are turned
// to the up axis afterwards (tangents and circle keep the Z-up frame).
#pragma once

#include "CurveSamples.h"
#include "IndexedMesh.h"
#include "TubeStages.h"

#include <cstdint>
#include <vector>

class CurveTube : public IndexedMesh {
public:
    static constexpr float kDefaultTubeRadius = 0.15f;  // kept when a radius is not > 0
    static constexpr int kMinSideCount = 2;             // smaller side counts are raised to this
    static constexpr std::size_t kMinSamples = 4;       // a curve of fewer samples (or unpaired tangents) gives no tube

    // Starts empty, then set(...) with the same values.
    explicit CurveTube(CurveSamples curve = {}, float tubeRadius = kDefaultTubeRadius, int sideCount = 18,
                       bool smooth = false, int upAxis = 3, int tubeMode = 0);

    // Radius stored only if > 0 (NaN never); sideCount raised to kMinSideCount; upAxis outside
    // 1..3 becomes 3; tubeMode 1 is Transform, anything else Project. Always rebuilds.
    void set(CurveSamples curve, float tubeRadius, int sideCount, bool smooth, int upAxis, int tubeMode);
    // Turns the built mesh and the curve's points in place; ignores the current axis and values outside 1..3.
    void setUpAxis(int axis);
    // The turn itself (mesh and curve points, not tangents or circle); records no axis.
    void rotateUpAxis(int from, int to) override;

    float getTubeRadius() const { return tubeRadius; }
    int getSectorCount() const { return sectorCount; }  // n, the curve's segments; 0 without a tube
    int getSideCount() const { return sideCount; }
    bool getSmooth() const { return smooth; }
    int getUpAxis() const { return upAxis; }
    int getTubeMode() const { return tubeMode; }

    // x, y, z per point: samples P[0..n], tangents T[0..n], the circle's s + 1 points
    // (in Project mode as placed at sample 0, which is ring 0).
    const std::vector<float>& getPathPoints() const { return pathPoints; }
    const std::vector<std::uint32_t>& getPathIndices() const { return pathIndices; }
    const std::vector<float>& getPathTangents() const { return curve.tangents; }
    const std::vector<float>& getSectionPoints() const { return sectionPoints; }
    // The curve as given and as the stage functions take it, Z up whatever the up axis.
    tube::Curve getCurve() const { return {curve.points, curve.tangents}; }

    // Vertices drawPoints marks: the first entry of every sector's 6s indices, then the last entry.
    std::vector<std::uint32_t> markerVertices() const;

    // Path line and ring markers, unlit and untextured; leave lighting and texturing enabled.
    void drawPath(const float colour[4]) const;
    void drawPoints(const float colour[4]) const;

    // Rebuild the mesh from the curve and the parameters: one vertex per ring point, or four per quad.
    void buildSmooth();
    void buildFlat();

protected:
    // Also releases the drawn path and the circle; the curve stays, it is a parameter.
    void clearArrays() override;

private:
    void rebuild();
    // The drawn path (Z up), its segments and the circle, each at its exact size; false without a tube.
    bool prepare();

    float tubeRadius = kDefaultTubeRadius;
    int sectorCount = 0;
    int sideCount = kMinSideCount;
    bool smooth = false;
    int upAxis = 3;
    int tubeMode = 0;
    CurveSamples curve;              // Z up, as given
    std::vector<float> pathPoints;   // the curve's points turned with the mesh, for drawing
    std::vector<std::uint32_t> pathIndices;
    std::vector<float> sectionPoints;
};
