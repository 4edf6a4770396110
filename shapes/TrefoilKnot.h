// TrefoilKnot: a closed tube of circular cross-section swept along a knotted
// path with N leaves (lobes):
//   P(t) = ( r sin t - R sin((N-1) t),  R cos((N-1) t) + r cos t,  r sin(N t) ),
// sampled at n + 1 points (the last an exact copy of the first).
//
// A ring of s + 1 cross-section points is placed at every sample, either
// independently by each sample's frame (Transform) or by carrying the previous
// ring along the path onto the next sample's normal plane (Project), which
// leaves a closing twist that is spread over the rings. The rings become an
// indexed mesh, smooth (one vertex per ring point) or flat (four vertices and
// one face normal per quad). Triangles are counter-clockwise seen from outside,
// normals point away from the path. Texture s runs along the path, t around it.
//
// Everything is generated with Z up in single precision and turned to the up
// axis afterwards. The build is a composition of the stage functions of
// TubeStages.h over the knot's own path; the path arrays stay for drawPath and
// as the record of the last build (tangents and circle keep the Z-up frame).
#pragma once

#include "IndexedMesh.h"
#include "TubeStages.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

enum TubeMode : int { Project = 0, Transform = 1 };

class TrefoilKnot : public IndexedMesh {
public:
    using Point = tube::Point;

    // Starts empty, then set(...) with the same values. A radius that is not > 0
    // keeps the default (1, 0.5 or 0.2).
    TrefoilKnot(float majorRadius = 1.0f, float minorRadius = 0.5f, float tubeRadius = 0.2f, int leafCount = 3,
                int sectorCount = 90, int sideCount = 18, bool smooth = false, int upAxis = 3, int tubeMode = 0);

    // Radii stored only if > 0 (NaN never); leafCount, sectorCount and sideCount raised to
    // their minimums below; upAxis outside 1..3 becomes 3; tubeMode 1 is Transform, anything
    // else Project. Always rebuilds.
    void set(float majorRadius, float minorRadius, float tubeRadius, int leafCount, int sectorCount,
             int sideCount, bool smooth, int upAxis, int tubeMode);

    // Each setter returns at once when the argument equals the current value
    // (before any limit); otherwise it stores the limited value and rebuilds,
    // which drops an earlier flipNormals.
    void setSmooth(bool smooth);
    void setTubeMode(int mode);         // ignored unless 0 (Project) or 1 (Transform)
    static constexpr int kMinLeafCount = 2;         // smaller leaf counts are raised to this
    static constexpr int kViewerMaxLeafCount = 10;  // the viewer's N key wraps from here to kMinLeafCount
    void setLeafCount(int count);
    static constexpr int kMinSectorCount = 18;      // smaller sector counts are raised to this
    void setSectorCount(int count);
    static constexpr int kMinSideCount = 2;         // smaller side counts are raised to this
    void setSideCount(int count);
    void setMajorRadius(float radius);  // stored only if > 0 (NaN never), rebuilds either way
    void setMinorRadius(float radius);  // stored only if > 0 (NaN never), rebuilds either way
    void setTubeRadius(float radius);   // stored only if > 0 (NaN never), rebuilds either way
    // Turns the built mesh and the path in place; ignores the current axis and values outside 1..3.
    void setUpAxis(int axis);
    // The turn itself (mesh and path points, not tangents or circle); records no axis.
    void rotateUpAxis(int from, int to) override;

    float getMajorRadius() const { return majorRadius; }
    float getMinorRadius() const { return minorRadius; }
    float getTubeRadius() const { return tubeRadius; }
    int getLeafCount() const { return leafCount; }
    int getSectorCount() const { return sectorCount; }
    int getSideCount() const { return sideCount; }
    bool getSmooth() const { return smooth; }
    int getUpAxis() const { return upAxis; }
    int getTubeMode() const { return tubeMode; }

    // x, y, z per point: samples P[0..n], tangents T[0..n], the circle's s + 1 points
    // (in Project mode as placed at sample 0, which is ring 0).
    const std::vector<float>& getPathPoints() const { return pathPoints; }
    const std::vector<std::uint32_t>& getPathIndices() const { return pathIndices; }
    const std::vector<float>& getPathTangents() const { return pathTangents; }
    const std::vector<float>& getSectionPoints() const { return sectionPoints; }
    // The path as the stage functions take it; Z up only while the up axis is Z.
    tube::Curve getCurve() const { return {pathPoints, pathTangents}; }

    // Rebuild everything from the parameters: one vertex per ring point, or four per quad.
    void buildSmooth();
    void buildFlat();

    // Vertices drawPoints marks: the first entry of every sector's 6s indices, then the last entry.
    std::vector<std::uint32_t> markerVertices() const;

    // Path line and ring markers, unlit and untextured; leave lighting and texturing enabled.
    void drawPath(const float colour[4]) const;
    void drawPoints(const float colour[4]) const;

    void printReport() const;
    void printReport(std::ostream& out) const;

protected:
    // Also releases the four path arrays.
    void clearArrays() override;

private:
    void rebuild();
    // Path samples, segments and tangents, and the circle, each at its exact size.
    void buildPathAndSection();
    // All rings of the tube mode into `rings`, twist spread in Project mode, the normals
    // (when given) turning with them; keeps the circle as placed at sample 0.
    void placeTubeRings(std::span<float> rings, std::span<float> normals);

    // a radius the caller gave as <= 0 keeps these, the viewer's own values
    float majorRadius = 1.0f;
    float minorRadius = 0.5f;
    float tubeRadius = 0.2f;
    int leafCount = 2;
    int sectorCount = 18;
    int sideCount = 2;
    bool smooth = false;
    int upAxis = 3;
    std::vector<float> pathPoints;
    std::vector<std::uint32_t> pathIndices;
    std::vector<float> pathTangents;
    std::vector<float> sectionPoints;
    int tubeMode = 0;
};
