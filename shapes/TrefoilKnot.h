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
// axis afterwards. The stage functions below read the parameters and the path
// arrays as the last buildPath left them, so they are only meaningful on a
// knot whose up axis is Z (the turn moves the path points, not the tangents).
#pragma once

#include "IndexedMesh.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <vector>

enum TubeMode : int { Project = 0, Transform = 1 };

class TrefoilKnot : public IndexedMesh {
public:
    using Point = std::array<float, 3>;
    // s + 1 points around one path sample; point s repeats point 0 at angle 2 pi.
    using Ring = std::vector<Point>;

    // Starts empty, then set(...) with the same values. A radius that is not > 0
    // keeps the default (1, 0.5 or 0.2).
    TrefoilKnot(float majorRadius = 1.0f, float minorRadius = 0.5f, float tubeRadius = 0.2f, int leafCount = 3,
                int sectorCount = 90, int sideCount = 18, bool smooth = false, int upAxis = 3, int tubeMode = 0);

    // Radii stored only if > 0 (NaN never); leafCount raised to 2, sectorCount to 18,
    // sideCount to 2; upAxis outside 1..3 becomes 3; tubeMode 1 is Transform, anything
    // else Project. Always rebuilds.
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
    // The turn itself (mesh and path points, not tangents or circle); records no axis.
    void rotateUpAxis(int from, int to);

    float getMajorRadius() const { return majorRadius; }
    float getMinorRadius() const { return minorRadius; }
    float getTubeRadius() const { return tubeRadius; }
    int getLeafCount() const { return leafCount; }
    int getSectorCount() const { return sectorCount; }
    int getSideCount() const { return sideCount; }
    bool getSmooth() const { return smooth; }
    int getUpAxis() const { return upAxis; }
    int getTubeMode() const { return tubeMode; }

    // x, y, z per point: samples P[0..n], tangents T[0..n], the circle's s + 1 points.
    const std::vector<float>& getPathPoints() const { return pathPoints; }
    const std::vector<std::uint32_t>& getPathIndices() const { return pathIndices; }
    const std::vector<float>& getPathTangents() const { return pathTangents; }
    const std::vector<float>& getSectionPoints() const { return sectionPoints; }

    // Rebuild everything from the parameters: one vertex per ring point, or four per quad.
    void buildSmooth();
    void buildFlat();

    // Replaces the path: n + 1 samples (P[n] a copy of P[0]), segments (i, i + 1),
    // and unit central-difference tangents that wrap around at both ends.
    void buildPath();
    // Replaces the circle: s + 1 points of radius tubeRadius in the XY plane.
    void buildCrossSection();
    // Project mode: moves the circle into the frame of sample 0, in place (so only once per circle).
    void alignCrossSection();
    // Transform mode: the untouched circle placed by the frame of sample i.
    Ring transformRing(int i) const;
    // Project mode: `ring` of sample `from` moved along the path onto the plane of sample `to`.
    Ring projectRing(const Ring& ring, int from, int to) const;
    // All n + 1 rings of the current tube mode, before any twist correction. Needs
    // the circle as buildCrossSection leaves it, since Project aligns it.
    std::vector<Ring> placeRings();

    // Angle in 0..2 pi that turns ring 0's point 0 into ring n's counter-clockwise about T[0].
    float twistAngle(const std::vector<Ring>& rings) const;
    // Turn per ring that undoes `angle` over `sectorCount` rings the shorter way round.
    static float twistStep(float angle, int sectorCount);
    // Project mode: turns ring i (1..n-1) by i steps about T[i], unless the twist
    // lies within 0.017 of none, then copies ring 0 over ring n. `normals`, when
    // given, holds one normal per ring point and turns with the positions.
    void correctTwist(std::vector<Ring>& rings, std::vector<Ring>* normals = nullptr) const;

    // Vertices drawPoints marks: the first entry of every sector's 6s indices, then the last entry.
    std::vector<std::uint32_t> markerVertices() const;

    // Path line and ring markers, unlit and untextured; leave lighting and texturing enabled.
    void drawPath(const float colour[4]) const;
    void drawPoints(const float colour[4]) const;

    void printReport() const;
    void printReport(std::ostream& out) const;

private:
    // One ring point of the flat build: position, then texture coordinates along and around.
    struct RingVertex {
        float x, y, z;
        float s, t;
    };
    // Side, second axis and tangent at one sample; ring points run counter-clockwise about T.
    struct Frame {
        Point origin, side, binormal, tangent;
        // local (a, b, c) lands at origin + a side + b binormal + c tangent
        Point place(const Point& local) const;
    };

    void clearArrays();
    void rebuild();
    void samplePath();
    void computeTangents();
    Point pathPoint(std::size_t i) const;
    Point pathTangent(std::size_t i) const;
    Frame frameAt(std::size_t i) const;
    std::vector<Ring> radialNormals(const std::vector<Ring>& rings) const;
    std::vector<RingVertex> ringRecords(const std::vector<Ring>& rings) const;
    void emitSmoothVertices(const std::vector<Ring>& rings, const std::vector<Ring>& normals);
    void emitSmoothIndices();
    void emitFlatQuads(const std::vector<RingVertex>& records);
    void emitFlatIndices();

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
