#include "TrefoilKnot.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <ostream>

namespace {

using Point = TrefoilKnot::Point;

// 2 pi and pi as single-precision values: every angle of the knot is measured against these
constexpr float kFullTurn = 6.2831855f;
constexpr float kHalfTurn = 3.1415927f;
// below this length a vector keeps its size rather than being blown up from rounding noise
constexpr float kMinLength = 0.000001f;
// a closing twist this small is rounding, not a twist worth spreading
constexpr float kTwistDeadBand = 0.017f;

Point add(const Point& a, const Point& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Point sub(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Point scale(const Point& a, float k) { return {a[0] * k, a[1] * k, a[2] * k}; }
float dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Point cross(const Point& a, const Point& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Point normalizedIfLong(const Point& v)
{
    const float length = std::sqrt(dot(v, v));
    if (length > kMinLength)
        return scale(v, 1.0f / length);
    return v;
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

template <typename T>
void release(std::vector<T>& array)
{
    // swapping with an empty array gives the storage back, clear() alone would keep it
    std::vector<T>().swap(array);
}

// The appends of IndexedMesh written out here, where the compiler can inline
// them: a build makes tens of thousands of them, and a call into another file
// for each costs more than the append itself.
void append(std::vector<float>& array, const Point& p)
{
    array.push_back(p[0]);
    array.push_back(p[1]);
    array.push_back(p[2]);
}

void appendPair(std::vector<float>& array, float first, float second)
{
    array.push_back(first);
    array.push_back(second);
}

void appendTriangle(std::vector<std::uint32_t>& array, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    array.push_back(a);
    array.push_back(b);
    array.push_back(c);
}

void appendSegment(std::vector<std::uint32_t>& array, std::uint32_t a, std::uint32_t b)
{
    array.push_back(a);
    array.push_back(b);
}

// k / count for k = 0 to count: the texture coordinates of every ring (or every
// point of a ring), divided once per build instead of once per vertex
std::vector<float> fractions(int count)
{
    std::vector<float> values(static_cast<std::size_t>(count) + 1);
    const float divisor = static_cast<float>(count);
    for (std::size_t k = 0; k < values.size(); ++k)
        values[k] = static_cast<float>(k) / divisor;
    return values;
}

} // namespace

TrefoilKnot::TrefoilKnot(float majorRadius, float minorRadius, float tubeRadius, int leafCount, int sectorCount,
                         int sideCount, bool smooth, int upAxis, int tubeMode)
{
    interleavedStride = 32;
    set(majorRadius, minorRadius, tubeRadius, leafCount, sectorCount, sideCount, smooth, upAxis, tubeMode);
}

void TrefoilKnot::set(float majorRadius, float minorRadius, float tubeRadius, int leafCount, int sectorCount,
                      int sideCount, bool smooth, int upAxis, int tubeMode)
{
    if (majorRadius > 0.0f)
        this->majorRadius = majorRadius;
    if (minorRadius > 0.0f)
        this->minorRadius = minorRadius;
    if (tubeRadius > 0.0f)
        this->tubeRadius = tubeRadius;
    this->smooth = smooth;
    this->leafCount = std::max(leafCount, 2);
    this->sectorCount = std::max(sectorCount, 18);
    this->sideCount = std::max(sideCount, 2);
    this->upAxis = (upAxis >= 1 && upAxis <= 3) ? upAxis : 3;
    this->tubeMode = tubeMode == Transform ? Transform : Project;
    rebuild();
}

void TrefoilKnot::rebuild()
{
    if (smooth)
        buildSmooth();
    else
        buildFlat();
}

void TrefoilKnot::setSmooth(bool value)
{
    if (value == smooth)
        return;
    smooth = value;
    rebuild();
}

void TrefoilKnot::setTubeMode(int mode)
{
    if (mode == tubeMode || (mode != Project && mode != Transform))
        return;
    tubeMode = mode;
    rebuild();
}

void TrefoilKnot::setLeafCount(int count)
{
    if (count == leafCount)
        return;
    leafCount = std::max(count, 2);
    rebuild();
}

void TrefoilKnot::setSectorCount(int count)
{
    if (count == sectorCount)
        return;
    sectorCount = std::max(count, 18);
    rebuild();
}

void TrefoilKnot::setSideCount(int count)
{
    if (count == sideCount)
        return;
    sideCount = std::max(count, 2);
    rebuild();
}

void TrefoilKnot::setMajorRadius(float radius)
{
    if (radius == majorRadius)
        return;
    if (radius > 0.0f)
        majorRadius = radius;
    rebuild();
}

void TrefoilKnot::setMinorRadius(float radius)
{
    if (radius == minorRadius)
        return;
    if (radius > 0.0f)
        minorRadius = radius;
    rebuild();
}

void TrefoilKnot::setTubeRadius(float radius)
{
    if (radius == tubeRadius)
        return;
    if (radius > 0.0f)
        tubeRadius = radius;
    rebuild();
}

void TrefoilKnot::setUpAxis(int axis)
{
    if (axis == upAxis || axis < 1 || axis > 3)
        return;
    rotateUpAxis(upAxis, axis);
    upAxis = axis;
}

void TrefoilKnot::rotateUpAxis(int from, int to)
{
    IndexedMesh::rotateUpAxis(from, to);
    // the centre line is drawn with the tube, so it turns with it; tangents and
    // circle only serve the Z-up builds
    for (std::size_t k = 0; 3 * k + 2 < pathPoints.size(); ++k) {
        float* p = &pathPoints[3 * k];
        const auto turned = rotateAxisPoint(from, to, p[0], p[1], p[2]);
        p[0] = turned[0], p[1] = turned[1], p[2] = turned[2];
    }
}

void TrefoilKnot::clearArrays()
{
    IndexedMesh::clearArrays();
    release(pathPoints);
    release(pathIndices);
    release(pathTangents);
    release(sectionPoints);
}

TrefoilKnot::Point TrefoilKnot::pathPoint(std::size_t i) const
{
    return {pathPoints[3 * i], pathPoints[3 * i + 1], pathPoints[3 * i + 2]};
}

TrefoilKnot::Point TrefoilKnot::pathTangent(std::size_t i) const
{
    return {pathTangents[3 * i], pathTangents[3 * i + 1], pathTangents[3 * i + 2]};
}

void TrefoilKnot::buildPath()
{
    release(pathPoints);
    release(pathIndices);
    release(pathTangents);
    samplePath();
    computeTangents();
}

void TrefoilKnot::samplePath()
{
    const std::size_t n = static_cast<std::size_t>(sectorCount);
    const float step = kFullTurn / static_cast<float>(sectorCount);
    const float lobes = static_cast<float>(leafCount - 1);
    const float waves = static_cast<float>(leafCount);
    const float R = majorRadius;
    const float r = minorRadius;
    for (std::size_t i = 0; i <= n; ++i) {
        const float t = static_cast<float>(i) * step;
        append(pathPoints, {r * std::sin(t) - R * std::sin(lobes * t),
                            R * std::cos(lobes * t) + r * std::cos(t),
                            r * std::sin(waves * t)});
        if (i < n) {
            pathIndices.push_back(static_cast<std::uint32_t>(i));
            pathIndices.push_back(static_cast<std::uint32_t>(i + 1));
        }
    }
    // t = 2 pi in single precision misses the start by rounding; the tube must close exactly
    std::copy(pathPoints.begin(), pathPoints.begin() + 3, pathPoints.end() - 3);
}

void TrefoilKnot::computeTangents()
{
    const std::size_t n = static_cast<std::size_t>(sectorCount);
    for (std::size_t i = 0; i <= n; ++i) {
        // both ends take the differences across the seam, so T[n] is T[0] exactly
        const bool seam = i == 0 || i == n;
        const Point back = seam ? sub(pathPoint(n), pathPoint(n - 1)) : sub(pathPoint(i), pathPoint(i - 1));
        const Point ahead = seam ? sub(pathPoint(1), pathPoint(0)) : sub(pathPoint(i + 1), pathPoint(i));
        append(pathTangents, normalizedIfLong(add(ahead, back)));
    }
}

void TrefoilKnot::buildCrossSection()
{
    release(sectionPoints);
    const float step = kFullTurn / static_cast<float>(sideCount);
    for (int j = 0; j <= sideCount; ++j) {
        // the closing point is computed at 2 pi rather than copied; the seam vertices differ in texture anyway
        const float a = static_cast<float>(j) * step;
        append(sectionPoints, {tubeRadius * std::cos(a), tubeRadius * std::sin(a), 0.0f});
    }
}

TrefoilKnot::Frame TrefoilKnot::frameAt(std::size_t i) const
{
    const Point tangent = pathTangent(i);
    // Z x T keeps the side vector horizontal, so every ring starts on the same side of the path
    const Point side = normalizedIfLong({-tangent[1], tangent[0], 0.0f});
    return {pathPoint(i), side, cross(tangent, side), tangent};
}

TrefoilKnot::Point TrefoilKnot::Frame::place(const Point& local) const
{
    Point placed;
    for (int c = 0; c < 3; ++c)
        placed[c] = origin[c] + local[0] * side[c] + local[1] * binormal[c] + local[2] * tangent[c];
    return placed;
}

void TrefoilKnot::alignCrossSection()
{
    const Frame frame = frameAt(0);
    for (std::size_t j = 0; 3 * j + 2 < sectionPoints.size(); ++j) {
        float* p = &sectionPoints[3 * j];
        const Point placed = frame.place({p[0], p[1], p[2]});
        p[0] = placed[0], p[1] = placed[1], p[2] = placed[2];
    }
}

TrefoilKnot::Ring TrefoilKnot::transformRing(int i) const
{
    const Frame frame = frameAt(static_cast<std::size_t>(i));
    Ring ring;
    ring.reserve(sectionPoints.size() / 3);
    for (std::size_t j = 0; 3 * j + 2 < sectionPoints.size(); ++j) {
        const Point local = {sectionPoints[3 * j], sectionPoints[3 * j + 1], sectionPoints[3 * j + 2]};
        ring.push_back(frame.place(local));
    }
    return ring;
}

TrefoilKnot::Ring TrefoilKnot::projectRing(const Ring& ring, int from, int to) const
{
    const Point target = pathPoint(static_cast<std::size_t>(to));
    const Point tangent = pathTangent(static_cast<std::size_t>(to));
    // sliding along the chord keeps the ring from spinning about the path, unlike a fresh frame
    const Point chord = sub(target, pathPoint(static_cast<std::size_t>(from)));
    const float planeOffset = dot(target, tangent);
    const float chordAlong = dot(chord, tangent);
    Ring projected;
    projected.reserve(ring.size());
    for (const Point& x : ring) {
        const float u = -(dot(x, tangent) - planeOffset) / chordAlong;
        projected.push_back(add(x, scale(chord, u)));
    }
    return projected;
}

std::vector<TrefoilKnot::Ring> TrefoilKnot::placeRings()
{
    const int n = sectorCount;
    std::vector<Ring> rings;
    rings.reserve(static_cast<std::size_t>(n) + 1);
    if (tubeMode != Project) {
        for (int i = 0; i <= n; ++i)
            rings.push_back(transformRing(i));
        return rings;
    }
    alignCrossSection();
    Ring first;
    first.reserve(sectionPoints.size() / 3);
    for (std::size_t j = 0; 3 * j + 2 < sectionPoints.size(); ++j)
        first.push_back({sectionPoints[3 * j], sectionPoints[3 * j + 1], sectionPoints[3 * j + 2]});
    rings.push_back(std::move(first));
    for (int i = 0; i < n; ++i)
        rings.push_back(projectRing(rings.back(), i, i + 1));
    return rings;
}

float TrefoilKnot::twistAngle(const std::vector<Ring>& rings) const
{
    const Point start = pathPoint(0);
    const Point u0 = normalizedIfLong(sub(rings.front()[0], start));
    const Point u1 = normalizedIfLong(sub(rings.back()[0], start));
    const float y = -dot(cross(u0, u1), pathTangent(0));
    const float x = -dot(u0, u1);
    // atan2 of the negated pair plus pi lands in 0..2 pi instead of -pi..pi; double
    // precision keeps the sum from rounding twice
    const double angle = std::atan2(static_cast<double>(y), static_cast<double>(x)) + static_cast<double>(kHalfTurn);
    return static_cast<float>(angle);
}

float TrefoilKnot::twistStep(float angle, int sectorCount)
{
    const float rings = static_cast<float>(sectorCount);
    // past half a turn, going on forwards to the full turn is the shorter way back
    if (angle <= kHalfTurn)
        return -angle / rings;
    return (kFullTurn - angle) / rings;
}

void TrefoilKnot::correctTwist(std::vector<Ring>& rings, std::vector<Ring>* normals) const
{
    const int n = sectorCount;
    const float angle = twistAngle(rings);
    if (!(-kTwistDeadBand < angle && angle < kTwistDeadBand) && n > 1) {
        const float step = twistStep(angle, n);
        // summed rather than multiplied: each ring turns one step further than the one before
        float theta = 0.0f;
        for (int i = 1; i < n; ++i) {
            theta += step;
            const float cosine = std::cos(theta);
            const float sine = std::sin(theta);
            const std::size_t sample = static_cast<std::size_t>(i);
            const Point centre = pathPoint(sample);
            const Point axis = pathTangent(sample);
            for (Point& x : rings[sample])
                x = add(centre, rotateAbout(sub(x, centre), axis, cosine, sine));
            if (normals != nullptr)
                for (Point& m : (*normals)[sample])
                    m = rotateAbout(m, axis, cosine, sine);
        }
    }
    // the last ring must meet the first exactly or the tube shows a crack
    rings.back() = rings.front();
    if (normals != nullptr)
        normals->back() = normals->front();
}

std::vector<TrefoilKnot::Ring> TrefoilKnot::radialNormals(const std::vector<Ring>& rings) const
{
    std::vector<Ring> normalRings;
    normalRings.reserve(rings.size());
    for (std::size_t i = 0; i < rings.size(); ++i) {
        const Point centre = pathPoint(i);
        Ring ring;
        ring.reserve(rings[i].size());
        for (const Point& x : rings[i])
            ring.push_back(normalizedIfLong(sub(x, centre)));
        normalRings.push_back(std::move(ring));
    }
    return normalRings;
}

void TrefoilKnot::emitSmoothVertices(const std::vector<Ring>& rings, const std::vector<Ring>& normalRings)
{
    const std::vector<float> along = fractions(sectorCount);
    const std::vector<float> around = fractions(sideCount);
    for (std::size_t i = 0; i < rings.size(); ++i) {
        for (std::size_t k = 0; k < rings[i].size(); ++k) {
            append(vertices, rings[i][k]);
            append(normals, normalRings[i][k]);
            appendPair(texCoords, along[i], around[k]);
        }
    }
}

void TrefoilKnot::emitSmoothIndices()
{
    const std::uint32_t n = static_cast<std::uint32_t>(sectorCount);
    const std::uint32_t s = static_cast<std::uint32_t>(sideCount);
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t a = i * (s + 1);
        std::uint32_t b = a + s + 1;
        for (std::uint32_t j = 0; j < s; ++j, ++a, ++b) {
            appendTriangle(indices, a, a + 1, b);
            appendTriangle(indices, b, a + 1, b + 1);
            appendSegment(lineIndices, a, a + 1);
            appendSegment(lineIndices, a, b);
        }
    }
}

void TrefoilKnot::buildSmooth()
{
    clearArrays();
    buildPath();
    buildCrossSection();
    {
        std::vector<Ring> rings = placeRings();
        // normals from the untwisted rings, then turned with them, so both stay one rigid ring
        std::vector<Ring> normalRings = radialNormals(rings);
        if (tubeMode == Project)
            correctTwist(rings, &normalRings);
        emitSmoothVertices(rings, normalRings);
    }
    emitSmoothIndices();
    buildInterleaved();
    if (upAxis != 3)
        rotateUpAxis(3, upAxis);
}

std::vector<TrefoilKnot::RingVertex> TrefoilKnot::ringRecords(const std::vector<Ring>& rings) const
{
    const std::vector<float> along = fractions(sectorCount);
    const std::vector<float> around = fractions(sideCount);
    std::vector<RingVertex> records;
    records.reserve(rings.size() * around.size());
    for (std::size_t i = 0; i < rings.size(); ++i)
        for (std::size_t k = 0; k < rings[i].size(); ++k) {
            const Point& x = rings[i][k];
            records.push_back({x[0], x[1], x[2], along[i], around[k]});
        }
    return records;
}

void TrefoilKnot::emitFlatQuads(const std::vector<RingVertex>& records)
{
    const std::size_t n = static_cast<std::size_t>(sectorCount);
    const std::size_t s = static_cast<std::size_t>(sideCount);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < s; ++j) {
            const RingVertex* corners[4] = {&records[i * (s + 1) + j], &records[i * (s + 1) + j + 1],
                                            &records[(i + 1) * (s + 1) + j], &records[(i + 1) * (s + 1) + j + 1]};
            for (const RingVertex* c : corners) {
                append(vertices, {c->x, c->y, c->z});
                appendPair(texCoords, c->s, c->t);
            }
            const Point a = {corners[0]->x, corners[0]->y, corners[0]->z};
            const Point b = {corners[1]->x, corners[1]->y, corners[1]->z};
            const Point c = {corners[2]->x, corners[2]->y, corners[2]->z};
            // a collapsed quad keeps its tiny normal instead of the zero faceNormal would give
            const Point m = normalizedIfLong(cross(sub(b, a), sub(c, a)));
            for (int corner = 0; corner < 4; ++corner)
                append(normals, m);
        }
    }
}

void TrefoilKnot::emitFlatIndices()
{
    const std::uint32_t quads = static_cast<std::uint32_t>(sectorCount) * static_cast<std::uint32_t>(sideCount);
    for (std::uint32_t q = 0, e = 0; q < quads; ++q, e += 4) {
        appendTriangle(indices, e, e + 1, e + 2);
        appendTriangle(indices, e + 2, e + 1, e + 3);
        appendSegment(lineIndices, e, e + 1);
        appendSegment(lineIndices, e, e + 2);
    }
}

void TrefoilKnot::buildFlat()
{
    clearArrays();
    buildPath();
    buildCrossSection();
    {
        std::vector<RingVertex> records;
        {
            std::vector<Ring> rings = placeRings();
            if (tubeMode == Project)
                correctTwist(rings);
            records = ringRecords(rings);
        }
        emitFlatQuads(records);
    }
    emitFlatIndices();
    buildInterleaved();
    if (upAxis != 3)
        rotateUpAxis(3, upAxis);
}

std::vector<std::uint32_t> TrefoilKnot::markerVertices() const
{
    std::vector<std::uint32_t> marked;
    // the closing marker reads the entry before m, which an empty list does not have
    if (indices.empty())
        return marked;
    // every sector owns 6s consecutive indices that start at point 0 of its first ring
    const std::size_t sector = 6 * static_cast<std::size_t>(sideCount);
    std::size_t m = 0;
    for (; m < indices.size(); m += sector)
        marked.push_back(indices[m]);
    marked.push_back(indices[m - 1]);
    return marked;
}

void TrefoilKnot::drawPath(const float colour[4]) const
{
    beginUnlitDraw(colour, pathPoints.data());
    glDrawElements(GL_LINES, static_cast<GLsizei>(pathIndices.size()), GL_UNSIGNED_INT, pathIndices.data());
    endUnlitDraw();
}

void TrefoilKnot::drawPoints(const float colour[4]) const
{
    beginUnlitDraw(colour, vertices.data());
    for (const std::uint32_t vertex : markerVertices())
        glDrawArrays(GL_POINTS, static_cast<GLint>(vertex), 1);
    endUnlitDraw();
}

void TrefoilKnot::printReport() const
{
    printReport(std::cout);
}

void TrefoilKnot::printReport(std::ostream& out) const
{
    out << "===== TrefoilKnot =====\n"
        << "  Major Radius: " << static_cast<double>(majorRadius) << '\n'
        << "  Minor Radius: " << static_cast<double>(minorRadius) << '\n'
        << "   Tube Radius: " << static_cast<double>(tubeRadius) << '\n'
        << "  Leaves Count: " << leafCount << '\n'
        << "  Sector Count: " << sectorCount << '\n'
        << "    Side Count: " << sideCount << '\n'
        << "Smooth Shading: " << (smooth ? "true" : "false") << '\n'
        << "       Up Axis: " << upAxisName(upAxis) << '\n'
        << "     Tube Mode: " << (tubeMode != Project ? "Transform" : "Project") << '\n';
    printCounts(out);
}
