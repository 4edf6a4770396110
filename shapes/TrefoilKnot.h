// TrefoilKnot: a closed tube of circular cross-section swept along a knotted
// path with N leaves:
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
// TubeStages.h over the knot's own path (TubeMesh); the path arrays stay for
// drawPath and as the record of the last build (tangents and circle keep the
// Z-up frame).
#pragma once

#include "CurveBend.h"
#include "ShapeParameters.h"
#include "TubeMesh.h"
#include "TubeStages.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

class TrefoilKnot : public TubeMesh {
public:
    using Point = tube::Point;

    // Starts empty, then set(...) with the same values. A radius that is not > 0
    // keeps the default (1, 0.5 or 0.2).
    TrefoilKnot(float majorRadius = TrefoilKnotParameters::kDefaultMajorRadius,
                float minorRadius = TrefoilKnotParameters::kDefaultMinorRadius,
                float tubeRadius = TrefoilKnotParameters::kDefaultTubeRadius,
                int leafCount = TrefoilKnotParameters::kDefaultLeafCount,
                int sectorCount = TrefoilKnotParameters::kDefaultSectorCount,
                int sideCount = TubeParameters::kDefaultSideCount, bool smooth = TubeParameters::kDefaultSmooth,
                int upAxis = TubeParameters::kDefaultUpAxis, int tubeMode = TubeParameters::kDefaultTubeMode);
    // The same from a record.
    explicit TrefoilKnot(const TrefoilKnotParameters& parameters);

    // Radii stored only if > 0 (NaN never); leafCount, sectorCount and sideCount raised to
    // kMinLeafCount, kMinSectorCount and kMinSideCount; upAxis outside 1..3 becomes 3;
    // tubeMode 1 is Transform, anything else Project. Always rebuilds.
    void set(float majorRadius, float minorRadius, float tubeRadius, int leafCount, int sectorCount,
             int sideCount, bool smooth, int upAxis, int tubeMode);

    // Each setter returns at once when the argument equals the current value
    // (before any limit); otherwise it stores the limited value and rebuilds,
    // which drops an earlier flipNormals.
    void setSmooth(bool smooth);
    void setTubeMode(int mode);         // ignored unless 0 (Project) or 1 (Transform)
    static constexpr int kMinLeafCount = TrefoilKnotParameters::kMinLeafCount;  // smaller leaf counts are raised to this
    // the viewer's N key wraps from here to kMinLeafCount
    static constexpr int kViewerMaxLeafCount = TrefoilKnotParameters::kViewerMaxLeafCount;
    void setLeafCount(int count);
    static constexpr int kMinSectorCount = TrefoilKnotParameters::kMinSectorCount;  // smaller sector counts are raised to this
    void setSectorCount(int count);
    void setSideCount(int count);       // raised to kMinSideCount (TubeMesh's)
    void setMajorRadius(float radius);  // stored only if > 0 (NaN never), rebuilds either way
    void setMinorRadius(float radius);  // stored only if > 0 (NaN never), rebuilds either way
    void setTubeRadius(float radius);   // stored only if > 0 (NaN never), rebuilds either way

    float getMajorRadius() const { return majorRadius; }
    float getMinorRadius() const { return minorRadius; }
    int getLeafCount() const { return leafCount; }
    // The values the knot was built with, after its limits.
    TrefoilKnotParameters parameters() const;
    // The tightest bend of the knot's formula (not of its samples), naming the nearest sample;
    // found afresh on each call, which the viewer never makes.
    CurveBend pathBend() const;

    // x, y, z of the unit tangents T[0..n], beside the path points.
    const std::vector<float>& getPathTangents() const { return pathTangents; }
    // The path as the stage functions take it; Z up only while the up axis is Z.
    tube::Curve getCurve() const { return {pathPoints, pathTangents}; }

    // Rebuild everything from the parameters: one vertex per ring point, or four per quad.
    void buildSmooth() override;
    void buildFlat() override;

    void printReport() const;
    void printReport(std::ostream& out) const;

protected:
    // Also releases the tangents.
    void clearArrays() override;

private:
    // Path samples, segments and tangents, and the circle, each at its exact size.
    void buildPathAndSection();

    // a radius the caller gave as <= 0 keeps these (and the tube's own default)
    float majorRadius = TrefoilKnotParameters::kDefaultMajorRadius;
    float minorRadius = TrefoilKnotParameters::kDefaultMinorRadius;
    int leafCount = TrefoilKnotParameters::kDefaultLeafCount;
    std::vector<float> pathTangents;
};
