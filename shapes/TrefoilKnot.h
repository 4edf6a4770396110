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
#pragma once

#include "IndexedMesh.h"

#include <array>
#include <iosfwd>
#include <vector>

enum TubeMode : int { Project = 0, Transform = 1 };

class TrefoilKnot : public IndexedMesh {
public:
    using Point = std::array<float, 3>;
    using Ring = std::vector<Point>;

    TrefoilKnot(float majorRadius = 1.0f, float minorRadius = 0.5f, float tubeRadius = 0.2f, int leafCount = 3,
                int sectorCount = 90, int sideCount = 18, bool smooth = false, int upAxis = 3, int tubeMode = 0);

    // Applies every limit below, then always rebuilds.
    void set(float majorRadius, float minorRadius, float tubeRadius, int leafCount, int sectorCount,
             int sideCount, bool smooth, int upAxis, int tubeMode);

    // Each setter returns at once when the argument equals the current value
    // (before any limit); otherwise it stores the limited value and rebuilds,
    // which drops an earlier flipNormals.
    void setSmooth(bool smooth);
    void setTubeMode(int mode);         // ignored unless 0 (Project) or 1 (Transform)
    void setLeafCount(int count);       // raised to 2
    void setSectorCount(int count);     // raised to 18
    void setSideCount(int count);       // raised to 2
    void setMajorRadius(float radius);  // stored only if > 0 (NaN never), rebuilds either way
    void setMinorRadius(float radius);  // stored only if > 0 (NaN never), rebuilds either way
    void setTubeRadius(float radius);   // stored only if > 0 (NaN never), rebuilds either way
    // Turns the built mesh and the path in place; ignores the current axis and values outside 1..3.
    void setUpAxis(int axis);

    float getMajorRadius() const { return majorRadius; }
    float getMinorRadius() const { return minorRadius; }
    float getTubeRadius() const { return tubeRadius; }
    int getLeafCount() const { return leafCount; }
    int getSectorCount() const { return sectorCount; }
    int getSideCount() const { return sideCount; }
    bool getSmooth() const { return smooth; }
    int getUpAxis() const { return upAxis; }
    int getTubeMode() const { return tubeMode; }

    const std::vector<float>& getPathPoints() const { return pathPoints; }
    const std::vector<std::uint32_t>& getPathIndices() const { return pathIndices; }
    const std::vector<float>& getPathTangents() const { return pathTangents; }
    const std::vector<float>& getSectionPoints() const { return sectionPoints; }

    void buildSmooth();
    void buildFlat();

    // The build's stages, usable alone (they read the parameters and the path arrays).
    void buildPath();          // samples, segment indices and unit tangents
    void buildCrossSection();  // the circle of s + 1 points in the XY plane
    void alignCrossSection();  // moves the circle into the frame of sample 0
    Ring transformRing(int i) const;
    Ring projectRing(const Ring& ring, int from, int to) const;
    // Spreads the closing twist over rings 1..n-1 of `positions` (and `normals`
    // when given; both hold n + 1 rings of s + 1 points as x, y, z floats with
    // `stride` floats per point), then copies ring 0 over ring n.
    void correctTwist(float* positions, float* normalsOrNull, int stride) const;
    // The closing twist angle of the rings in `positions`, in 0..2 pi.
    float twistAngle(const float* positions, int stride) const;

    // Path line and ring markers, unlit and untextured; leave lighting and texturing enabled.
    void drawPath(const float colour[4]) const;
    void drawPoints(const float colour[4]) const;

    void printReport() const;
    void printReport(std::ostream& out) const;

private:
    void clearArrays();
    void rotateUpAxis(int from, int to);
    void rebuild();
    Point pathPoint(int i) const;
    Point pathTangent(int i) const;
    Point placeInFrame(int i, const Point& local) const;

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
