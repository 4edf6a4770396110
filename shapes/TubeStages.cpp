#include "TubeStages.h"

#include "IndexedMesh.h"
#include "Parallel.h"
#include "Vector3.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tube {

namespace {

using vec3::add;
using vec3::cross;
using vec3::dot;
using vec3::sub;
constexpr Point scale(const Point& a, float k) { return vec3::scaled(a, k); }

// below this length a vector keeps its size rather than being blown up from rounding noise
constexpr float kMinLength = 0.000001f;
// a closing twist this small is rounding, not a twist worth spreading
constexpr float kTwistDeadBand = 0.017f;
// a thread more for every so many quads of a flat build, none below twice as many: the
// viewer's tubes stay on the calling thread
constexpr std::size_t kQuadsPerThread = 1 << 15;
// corners A B C D of a flat quad: along the ring first, then onto the next ring
constexpr MeshGrid::CornerSteps kQuadCorners = {{{0, 0}, {0, 1}, {1, 0}, {1, 1}}};


Point normalizedIfLong(const Point& v)
{
    const float length = std::sqrt(dot(v, v));
    if (length > kMinLength)
        return scale(v, 1.0f / length);
    return v;
}

void put(std::span<float> xyz, std::size_t i, const Point& p)
{
    xyz[3 * i] = p[0];
    xyz[3 * i + 1] = p[1];
    xyz[3 * i + 2] = p[2];
}

// Rodrigues' rotation of q by the angle with this cosine and sine about the unit axis k
Point rotateAbout(const Point& q, const Point& k, float cosine, float sine)
{
    const Point kq = cross(k, q);
    const float along = dot(k, q);
    const float rest = 1.0f - cosine;
    return {q[0] * cosine + kq[0] * sine + k[0] * along * rest,
            q[1] * cosine + kq[1] * sine + k[1] * along * rest,
            q[2] * cosine + kq[2] * sine + k[2] * along * rest};
}

// X turned about the axis through `centre` with unit direction k: the terms added left
// to right from the centre, so the last bits do not depend on how a compiler groups them
Point turnAboutLine(const Point& x, const Point& centre, const Point& k, float cosine, float sine)
{
    const Point q = sub(x, centre);
    const Point kq = cross(k, q);
    const float along = dot(k, q);
    const float rest = 1.0f - cosine;
    return {centre[0] + q[0] * cosine + kq[0] * sine + k[0] * along * rest,
            centre[1] + q[1] * cosine + kq[1] * sine + k[1] * along * rest,
            centre[2] + q[2] * cosine + kq[2] * sine + k[2] * along * rest};
}

// Side, second axis and tangent at one sample; ring points run counter-clockwise about T.
struct Frame {
    Point origin, side, binormal, tangent;

    // local (a, b, c) lands at origin + a side + b binormal + c tangent
    Point place(const Point& local) const
    {
        Point placed;
        for (int c = 0; c < 3; ++c)
            placed[c] = origin[c] + local[0] * side[c] + local[1] * binormal[c] + local[2] * tangent[c];
        return placed;
    }
};

Frame frameAt(const Curve& curve, std::size_t i)
{
    const Point tangent = pointAt(curve.tangents, i);
    // Z x T keeps the side vector horizontal, so every ring starts on the same side of the path
    const Point side = normalizedIfLong({-tangent[1], tangent[0], 0.0f});
    return {pointAt(curve.samples, i), side, cross(tangent, side), tangent};
}

// k / count for k = 0 to count, divided once per build instead of once per vertex
std::vector<float> fractions(std::size_t count)
{
    std::vector<float> values(count + 1);
    const float divisor = static_cast<float>(count);
    for (std::size_t k = 0; k <= count; ++k)
        values[k] = static_cast<float>(k) / divisor;
    return values;
}

}  // namespace

void trefoilSamples(float majorRadius, float minorRadius, int leafCount, std::span<float> samples)
{
    const std::size_t n = samples.size() / 3 - 1;
    const float step = kFullTurn / static_cast<float>(n);
    // the R circle turns N - 1 times a loop and the height waves N times: N leaves
    const float turns = static_cast<float>(leafCount - 1);
    const float waves = static_cast<float>(leafCount);
    const float R = majorRadius;
    const float r = minorRadius;
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) * step;
        put(samples, i,
            {r * std::sin(t) - R * std::sin(turns * t), R * std::cos(turns * t) + r * std::cos(t),
             r * std::sin(waves * t)});
    }
    // t = 2 pi in single precision misses the start by rounding; the tube must close exactly
    std::copy(samples.begin(), samples.begin() + 3, samples.end() - 3);
}

void pathSegments(std::span<std::uint32_t> segments)
{
    for (std::size_t i = 0; 2 * i + 1 < segments.size(); ++i) {
        segments[2 * i] = static_cast<std::uint32_t>(i);
        segments[2 * i + 1] = static_cast<std::uint32_t>(i + 1);
    }
}

void closedTangents(std::span<const float> samples, std::span<float> tangents)
{
    const std::size_t n = samples.size() / 3 - 1;
    const auto P = [samples](std::size_t i) { return pointAt(samples, i); };
    for (std::size_t i = 0; i <= n; ++i) {
        // both ends take the differences across the seam, so T[n] is T[0] exactly
        const bool seam = i == 0 || i == n;
        const Point back = seam ? sub(P(n), P(n - 1)) : sub(P(i), P(i - 1));
        const Point ahead = seam ? sub(P(1), P(0)) : sub(P(i + 1), P(i));
        put(tangents, i, normalizedIfLong(add(ahead, back)));
    }
}

void crossSection(float radius, std::span<float> section)
{
    const std::size_t s = section.size() / 3 - 1;
    const float step = kFullTurn / static_cast<float>(s);
    for (std::size_t j = 0; j <= s; ++j) {
        // the closing point is computed at 2 pi rather than copied; the seam vertices differ in texture anyway
        const float a = static_cast<float>(j) * step;
        put(section, j, {radius * std::cos(a), radius * std::sin(a), 0.0f});
    }
}

void transformRing(const Curve& curve, std::span<const float> section, std::size_t i, std::span<float> ring)
{
    const Frame frame = frameAt(curve, i);
    for (std::size_t j = 0; 3 * j + 2 < section.size(); ++j)
        put(ring, j, frame.place(pointAt(section, j)));
}

void projectRing(const Curve& curve, std::span<const float> ring, std::size_t from, std::size_t to,
                 std::span<float> out)
{
    const Point target = pointAt(curve.samples, to);
    const Point tangent = pointAt(curve.tangents, to);
    // sliding along the chord keeps the ring from spinning about the path, unlike a fresh frame
    const Point chord = sub(target, pointAt(curve.samples, from));
    const float planeOffset = dot(target, tangent);
    const float chordAlong = dot(chord, tangent);
    for (std::size_t k = 0; 3 * k + 2 < ring.size(); ++k) {
        const Point x = pointAt(ring, k);
        const float u = -(dot(x, tangent) - planeOffset) / chordAlong;
        put(out, k, add(x, scale(chord, u)));
    }
}

void placeRings(Placement placement, const Curve& curve, std::span<const float> section, std::span<float> rings)
{
    const std::size_t n = curve.segments();
    const std::size_t floats = section.size();
    const auto ring = [rings, floats](std::size_t i) { return rings.subspan(i * floats, floats); };
    if (placement == Placement::Transform) {
        for (std::size_t i = 0; i <= n; ++i)
            transformRing(curve, section, i, ring(i));
        return;
    }
    transformRing(curve, section, 0, ring(0));
    for (std::size_t i = 0; i < n; ++i)
        projectRing(curve, ring(i), i, i + 1, ring(i + 1));
}

float twistAngle(const Curve& curve, std::span<const float> rings, std::size_t ringPoints)
{
    const std::size_t n = curve.segments();
    const Point start = pointAt(curve.samples, 0);
    const Point u0 = normalizedIfLong(sub(pointAt(rings, 0), start));
    const Point u1 = normalizedIfLong(sub(pointAt(rings, n * ringPoints), start));
    const float y = -dot(cross(u0, u1), pointAt(curve.tangents, 0));
    const float x = -dot(u0, u1);
    // atan2 of the negated pair plus pi lands in 0..2 pi instead of -pi..pi; double
    // precision keeps the sum from rounding twice
    const double angle = std::atan2(static_cast<double>(y), static_cast<double>(x)) + static_cast<double>(kHalfTurn);
    return static_cast<float>(angle);
}

float twistStep(float angle, std::size_t segments)
{
    const float rings = static_cast<float>(segments);
    // past half a turn, going on forwards to the full turn is the shorter way back
    if (angle <= kHalfTurn)
        return -angle / rings;
    return (kFullTurn - angle) / rings;
}

void spreadTwist(const Curve& curve, float angle, std::span<float> rings, std::span<float> normals,
                 std::size_t ringPoints)
{
    const std::size_t n = curve.segments();
    const bool withNormals = !normals.empty();
    if (!(-kTwistDeadBand < angle && angle < kTwistDeadBand) && n > 1) {
        const float step = twistStep(angle, n);
        // summed rather than multiplied: each ring turns one step further than the one before
        float theta = 0.0f;
        for (std::size_t i = 1; i < n; ++i) {
            theta += step;
            const float cosine = std::cos(theta);
            const float sine = std::sin(theta);
            const Point centre = pointAt(curve.samples, i);
            const Point axis = pointAt(curve.tangents, i);
            for (std::size_t k = i * ringPoints; k < (i + 1) * ringPoints; ++k) {
                put(rings, k, turnAboutLine(pointAt(rings, k), centre, axis, cosine, sine));
                if (withNormals)
                    put(normals, k, rotateAbout(pointAt(normals, k), axis, cosine, sine));
            }
        }
    }
    // the last ring must meet the first exactly or the tube shows a crack
    const std::size_t floats = 3 * ringPoints;
    std::copy_n(rings.begin(), floats, rings.begin() + static_cast<std::ptrdiff_t>(n * floats));
    if (withNormals)
        std::copy_n(normals.begin(), floats, normals.begin() + static_cast<std::ptrdiff_t>(n * floats));
}

void placeTube(Placement placement, const Curve& curve, std::span<float> section, std::span<float> rings,
               std::span<float> normals)
{
    const std::size_t ringPoints = section.size() / 3;
    const bool project = placement == Placement::Project;
    placeRings(placement, curve, section, rings);
    if (project)
        std::copy_n(rings.begin(), section.size(), section.begin());
    // normals from the untwisted rings, then turned with them, so both stay one rigid ring
    if (!normals.empty())
        radialNormals(curve, rings, ringPoints, normals);
    if (project)
        spreadTwist(curve, twistAngle(curve, rings, ringPoints), rings, normals, ringPoints);
}

void radialNormals(const Curve& curve, std::span<const float> rings, std::size_t ringPoints, std::span<float> normals)
{
    const std::size_t points = rings.size() / 3;
    for (std::size_t k = 0; k < points; ++k)
        put(normals, k, normalizedIfLong(sub(pointAt(rings, k), pointAt(curve.samples, k / ringPoints))));
}

void ringTexCoords(std::size_t segments, std::size_t sides, std::span<float> texCoords)
{
    const std::vector<float> along = fractions(segments);
    const std::vector<float> around = fractions(sides);
    float* out = texCoords.data();
    for (std::size_t i = 0; i <= segments; ++i)
        for (std::size_t k = 0; k <= sides; ++k) {
            *out++ = along[i];
            *out++ = around[k];
        }
}

void smoothIndices(std::size_t segments, std::size_t sides, std::span<std::uint32_t> indices,
                   std::span<std::uint32_t> lineIndices)
{
    const std::uint32_t n = static_cast<std::uint32_t>(segments);
    const std::uint32_t s = static_cast<std::uint32_t>(sides);
    std::uint32_t* triangle = indices.data();
    std::uint32_t* segment = lineIndices.data();
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t a = i * (s + 1);
        std::uint32_t b = a + s + 1;
        for (std::uint32_t j = 0; j < s; ++j, ++a, ++b) {
            *triangle++ = a, *triangle++ = a + 1, *triangle++ = b;
            *triangle++ = b, *triangle++ = a + 1, *triangle++ = b + 1;
            *segment++ = a, *segment++ = a + 1;
            *segment++ = a, *segment++ = b;
        }
    }
}

namespace {

// Sectors from..to of flatQuads' n, each span starting at the first of them; the fractions along
// the path are the range's own, by the same divisions as the whole build's (i / n).
void flatSectors(std::span<const float> rings, std::size_t n, std::size_t from, std::size_t to, std::size_t s,
                 std::span<float> vertices, std::span<float> normals, std::span<float> texCoords,
                 std::span<float> interleaved)
{
    const std::size_t count = to - from;
    std::vector<float> along(count + 1);
    const float divisor = static_cast<float>(n);
    for (std::size_t k = 0; k <= count; ++k)
        along[k] = static_cast<float>(from + k) / divisor;
    const std::vector<float> around = fractions(s);
    float* position = vertices.data();
    float* normal = normals.data();
    float* texCoord = texCoords.data();
    float* record = interleaved.data();
    for (std::size_t i = 0; i < count; ++i) {
        const float* rowPosition = position;
        const float* rowNormal = normal;
        const float* rowTexCoord = texCoord;
        for (std::size_t j = 0; j < s; ++j) {
            const std::size_t first = i * (s + 1) + j;
            Point corners[4];
            for (std::size_t c = 0; c < 4; ++c)
                corners[c] = pointAt(rings, first + kQuadCorners[c][0] * (s + 1) + kQuadCorners[c][1]);
            // a collapsed quad keeps its tiny normal instead of the zero faceNormal would give
            const Point m = normalizedIfLong(cross(sub(corners[1], corners[0]), sub(corners[2], corners[0])));
            for (std::size_t c = 0; c < 4; ++c, position += 3, normal += 3, texCoord += 2) {
                position[0] = corners[c][0], position[1] = corners[c][1], position[2] = corners[c][2];
                normal[0] = m[0], normal[1] = m[1], normal[2] = m[2];
                texCoord[0] = along[i + kQuadCorners[c][0]], texCoord[1] = around[j + kQuadCorners[c][1]];
            }
        }
        // one sector's records from its vertices while they are still in the cache: copied after the
        // whole build, a big tube's vertices would be read back from memory
        for (std::size_t v = 0; v < 4 * s; ++v, record += 8) {
            record[0] = rowPosition[3 * v], record[1] = rowPosition[3 * v + 1], record[2] = rowPosition[3 * v + 2];
            record[3] = rowNormal[3 * v], record[4] = rowNormal[3 * v + 1], record[5] = rowNormal[3 * v + 2];
            record[6] = rowTexCoord[2 * v], record[7] = rowTexCoord[2 * v + 1];
        }
    }
}

void flatQuadIndices(std::size_t from, std::size_t to, std::uint32_t* triangle, std::uint32_t* segment)
{
    triangle += 6 * from;
    segment += 4 * from;
    for (std::uint32_t e = static_cast<std::uint32_t>(4 * from), end = static_cast<std::uint32_t>(4 * to); e < end;
         e += 4) {
        *triangle++ = e, *triangle++ = e + 1, *triangle++ = e + 2;
        *triangle++ = e + 2, *triangle++ = e + 1, *triangle++ = e + 3;
        *segment++ = e, *segment++ = e + 1;
        *segment++ = e, *segment++ = e + 2;
    }
}

}  // namespace

void flatQuads(std::span<const float> rings, std::size_t segments, std::size_t sides, std::span<float> vertices,
               std::span<float> normals, std::span<float> texCoords, std::span<float> interleaved)
{
    // every sector's vertices follow from the rings alone: a big tube's sectors are shared among
    // threads, since one core alone cannot write memory as fast as it computes them
    const std::size_t perThread = kQuadsPerThread / sides + 1;
    forEachRange(segments, 0, perThread, perThread, [&](std::size_t from, std::size_t to) {
        const std::size_t s = sides;
        flatSectors(rings.subspan(3 * (s + 1) * from), segments, from, to, s, vertices.subspan(12 * s * from), normals.subspan(12 * s * from), texCoords.subspan(8 * s * from),
                    interleaved.subspan(32 * s * from));
    });
}

void flatIndices(std::size_t quads, std::span<std::uint32_t> indices, std::span<std::uint32_t> lineIndices)
{
    forEachRange(quads, 0, kQuadsPerThread, kQuadsPerThread, [&](std::size_t from, std::size_t to) {
        flatQuadIndices(from, to, indices.data(), lineIndices.data());
    });
}

MeshGrid tubeGrid(int segments, int sides, bool smooth)
{
    // smooth: ring after ring of s + 1 points (ringTexCoords, smoothIndices); flat: flatSectors' quads
    return meshGrid(segments, sides, smooth, kQuadCorners);
}

}  // namespace tube
