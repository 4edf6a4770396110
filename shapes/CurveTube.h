// CurveTube: a closed tube of circular cross-section swept along any closed
// curve given as samples with unit tangents (a torus knot, a spline through a
// file's points), by the same stages as the trefoil knot's tube (TubeMesh):
// rings placed by each sample's frame (Transform) or carried along the curve
// with the closing twist spread over them (Project), then a smooth build (one
// vertex a ring point, normals away from the curve) or a flat one (four
// vertices and one face normal a quad). Triangles are counter-clockwise seen
// from outside; texture s runs along the curve, t around it. Ring n is ring 0,
// bit for bit.
//
// The curve's samples count as Z up; the mesh and the curve's points are turned
// to the up axis afterwards (tangents and circle keep the Z-up frame).
#pragma once

#include "CurveSamples.h"
#include "TubeMesh.h"
#include "TubeStages.h"

#include <cstdint>
#include <vector>

class CurveTube : public TubeMesh {
public:
    static constexpr float kDefaultTubeRadius = kDefaultCurveTubeRadius;  // kept when a radius is not > 0
    static constexpr std::size_t kMinSamples = 4;       // a curve of fewer samples (or unpaired tangents) gives no tube

    // Starts empty, then set(...) with the same values.
    explicit CurveTube(CurveSamples curve = {}, float tubeRadius = kDefaultTubeRadius,
                       int sideCount = TubeParameters::kDefaultSideCount, bool smooth = TubeParameters::kDefaultSmooth,
                       int upAxis = TubeParameters::kDefaultUpAxis, int tubeMode = TubeParameters::kDefaultTubeMode);
    // The same from a record; its sectorCount is not used, since the samples decide the sectors.
    CurveTube(CurveSamples curve, const TubeParameters& tube);

    // Radius stored only if > 0 (NaN never); sideCount raised to kMinSideCount; upAxis outside
    // 1..3 becomes 3; tubeMode 1 is Transform, anything else Project. Always rebuilds.
    void set(CurveSamples curve, float tubeRadius, int sideCount, bool smooth, int upAxis, int tubeMode);

    // x, y, z of the unit tangents T[0..n], beside the path points.
    const std::vector<float>& getPathTangents() const { return curve.tangents; }
    // The samples as given, with what their sampler knew of the curve.
    const CurveSamples& getSamples() const { return curve; }
    // The curve as given and as the stage functions take it, Z up whatever the up axis.
    tube::Curve getCurve() const { return {curve.points, curve.tangents}; }

    // Rebuild the mesh from the curve and the parameters: one vertex per ring point, or four per quad.
    void buildSmooth() override;
    void buildFlat() override;

private:
    // The drawn path (Z up), its segments and the circle, each at its exact size; false without a tube.
    bool prepare();

    CurveSamples curve;  // Z up, as given; a parameter, so clearArrays leaves it
};
