// Torus: a ring-shaped tube around the Z axis (before the up-axis turn),
// built smooth (shared vertices, normals from the tube's centre circle) or
// flat (four vertices and one face normal per quad). Texture s runs around the
// main ring from +X, t around the tube from the inner equator over the top.
#pragma once

#include "IndexedMesh.h"
#include "ShapeParameters.h"
#include "MeshGrid.h"

#include <iosfwd>

class Torus : public IndexedMesh {
public:
    Torus(float majorRadius = TorusParameters::kDefaultMajorRadius,
          float minorRadius = TorusParameters::kDefaultMinorRadius,
          int sectorCount = TorusParameters::kDefaultSectorCount, int sideCount = TorusParameters::kDefaultSideCount,
          bool smooth = TorusParameters::kDefaultSmooth, int upAxis = TubeParameters::kDefaultUpAxis);
    // The same from a record.
    explicit Torus(const TorusParameters& parameters);

    // Applies every parameter rule below, then always rebuilds.
    void set(float majorRadius, float minorRadius, int sectorCount, int sideCount, bool smooth, int upAxis);

    // Each setter returns at once on an equal value; otherwise it stores the
    // limited value and rebuilds (which drops an earlier flipNormals).
    void setMajorRadius(float radius);  // stored only if > 0 (NaN never)
    void setMinorRadius(float radius);  // stored only if > 0 (NaN never)
    static constexpr int kMinSectorCount = TorusParameters::kMinSectorCount;  // smaller sector counts are raised to this
    void setSectorCount(int count);
    static constexpr int kMinSideCount = TorusParameters::kMinSideCount;  // smaller side counts are raised to this
    void setSideCount(int count);
    void setSmooth(bool smooth);
    // Turns the built mesh in place; ignores the current axis and values outside 1..3.
    void setUpAxis(int axis);

    float getMajorRadius() const { return majorRadius; }
    float getMinorRadius() const { return minorRadius; }
    int getSectorCount() const { return sectorCount; }
    int getSideCount() const { return sideCount; }
    bool getSmooth() const { return smooth; }
    int getUpAxis() const { return upAxis; }
    // The values the torus was built with, after its limits.
    TorusParameters parameters() const { return {majorRadius, minorRadius, sectorCount, sideCount, smooth, upAxis}; }
    // How the built arrays lie on the torus's grid: rings around the tube, sectors around the axis.
    MeshGrid grid() const;

    void buildSmooth();
    void buildFlat();

    void printReport() const;
    void printReport(std::ostream& out) const;

private:
    void rebuild();

    // a radius the caller gave as <= 0 keeps these
    float majorRadius = TorusParameters::kDefaultMajorRadius;
    float minorRadius = TorusParameters::kDefaultMinorRadius;
    int sectorCount = 3;
    int sideCount = 2;
    bool smooth = true;
    int upAxis = 3;
};
