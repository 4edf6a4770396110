// The stages that sweep a circular tube along a closed curve, as functions of
// their inputs: each reads only its arguments and writes only its output span,
// so calling one twice gives the same answer. TrefoilKnot composes them; any
// other closed curve can be swept by handing its own samples and tangents in.
//
// Arrays are flat x, y, z floats per point, like the mesh arrays. A closed
// curve is n + 1 samples whose last is an exact copy of the first, with one
// unit tangent per sample (T[n] equal to T[0]). A ring is s + 1 points around
// one sample (point s repeats point 0 at the full turn); the rings of a tube
// are n + 1 rings of s + 1 points, ring after ring. Every output span must
// already have its exact size: the callers allocate once and these fill.
// Geometry is single precision and generated with Z up.
#pragma once

#include "MeshGrid.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tube {

using Point = std::array<float, 3>;

// Point i of an x, y, z array.
inline Point pointAt(std::span<const float> xyz, std::size_t i) { return {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]}; }

// A closed sampled curve: n + 1 samples (P[n] = P[0]) and their unit tangents, x, y, z each.
struct Curve {
    std::span<const float> samples;
    std::span<const float> tangents;
    std::size_t segments() const { return samples.size() / 3 - 1; }  // n
};

// How rings are placed: each by its own sample's frame, or carried along the path from ring 0.
enum class Placement { Project, Transform };

// --- the curve

// The trefoil with N leaves at n + 1 samples (3 (n + 1) floats), P[n] an exact copy of P[0].
void trefoilSamples(float majorRadius, float minorRadius, int leafCount, std::span<float> samples);
// Segments (0, 1), (1, 2), ..., (n - 1, n) of a path of n segments (2 n entries).
void pathSegments(std::span<std::uint32_t> segments);
// Unit central-difference tangents of a closed curve; both ends reach across the seam, so T[n] = T[0].
void closedTangents(std::span<const float> samples, std::span<float> tangents);

// --- the cross-section

// Circle of s + 1 points of `radius` in the XY plane; point s is computed at the full turn, not copied.
void crossSection(float radius, std::span<float> section);

// --- ring placement

// Ring i: the untouched cross-section placed by the frame of sample i (side Z x T, second axis T x side).
void transformRing(const Curve& curve, std::span<const float> section, std::size_t i, std::span<float> ring);
// Ring `from` moved along the chord to sample `to` onto the plane through it across T[to].
void projectRing(const Curve& curve, std::span<const float> ring, std::size_t from, std::size_t to,
                 std::span<float> out);
// All n + 1 rings, before any twist correction; Project starts from the section placed by sample 0's frame.
void placeRings(Placement placement, const Curve& curve, std::span<const float> section, std::span<float> rings);

// --- the closing twist (Project only)

// Angle in 0..2 pi that turns ring 0's point 0 into ring n's counter-clockwise about T[0].
float twistAngle(const Curve& curve, std::span<const float> rings, std::size_t ringPoints);
// Turn per ring that undoes `angle` over n rings the shorter way round.
float twistStep(float angle, std::size_t segments);
// Turns ring i (1..n-1) by i steps of twistStep(angle) about P[i], T[i] unless `angle` is below
// 0.017 (rounding, not a twist; one as close below a full turn is spread), then copies ring 0 over
// ring n; `normals` (empty, or one per ring point) turn alike.
void spreadTwist(const Curve& curve, float angle, std::span<float> rings, std::span<float> normals,
                 std::size_t ringPoints);

// --- the whole placement

// All n + 1 rings placed and, in Project mode, the twist spread; `normals` (empty, or one per ring
// point) radial from the untwisted rings and turned with them. Project leaves `section` as placed
// at sample 0 (which is ring 0); Transform leaves it untouched.
void placeTube(Placement placement, const Curve& curve, std::span<float> section, std::span<float> rings,
               std::span<float> normals);

// --- emission

// Unit vector from each ring's sample to each of its points (left as is when 1e-6 long or less).
void radialNormals(const Curve& curve, std::span<const float> rings, std::size_t ringPoints, std::span<float> normals);
// (i / n, k / s) for point k of ring i, two floats per ring point.
void ringTexCoords(std::size_t segments, std::size_t sides, std::span<float> texCoords);
// One vertex per ring point: triangles (a, a+1, b), (b, a+1, b+1) and segments (a, a+1), (a, b) per quad.
void smoothIndices(std::size_t segments, std::size_t sides, std::span<std::uint32_t> indices,
                   std::span<std::uint32_t> lineIndices);
// Four vertices per quad (corners A B C D), their texture coordinates and four copies of the face normal,
// each vertex also as one 8-float interleaved record (position, normal, texture coordinate).
void flatQuads(std::span<const float> rings, std::size_t segments, std::size_t sides, std::span<float> vertices,
               std::span<float> normals, std::span<float> texCoords, std::span<float> interleaved);
// Triangles (e, e+1, e+2), (e+2, e+1, e+3) and segments (e, e+1), (e, e+2) for quad q, e = 4 q.
void flatIndices(std::size_t quads, std::span<std::uint32_t> indices, std::span<std::uint32_t> lineIndices);
// The grid the smooth and flat builds number: a row a segment along the path, a column a side around it.
MeshGrid tubeGrid(int segments, int sides, bool smooth);

}  // namespace tube
