#include "Torus.h"

#include <cmath>
#include <cstdint>
#include <iostream>
#include <ostream>
#include <vector>

namespace {
// the 32-bit floats nearest to 2 pi and pi
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;

// sine and cosine of the 32-bit angle, rounded to 32 bits
float sinOf(float angle) { return static_cast<float>(std::sin(static_cast<double>(angle))); }
float cosOf(float angle) { return static_cast<float>(std::cos(static_cast<double>(angle))); }

// one point of the flat build's temporary grid
struct GridPoint {
    float x, y, z;
    float s, t;
};

// Cosine and sine of every sector angle, and the texture coordinate s of every
// sector, computed once per build: they are the same for every ring, and the
// double-precision sine and cosine cost more than all the rest of a vertex.
struct Sectors {
    std::vector<float> cosine, sine, s;

    Sectors(int sectorCount, float sectorStep)
    {
        const float S = static_cast<float>(sectorCount);
        for (int j = 0; j <= sectorCount; ++j) {
            const float sectorAngle = static_cast<float>(j) * sectorStep;
            cosine.push_back(cosOf(sectorAngle));
            sine.push_back(sinOf(sectorAngle));
            s.push_back(static_cast<float>(j) / S);
        }
    }
};

// The appends of IndexedMesh written out where the compiler can inline them:
// a build makes tens of thousands, and a call into another file for each costs
// more than the append itself.
void append(std::vector<float>& array, float x, float y, float z)
{
    array.push_back(x);
    array.push_back(y);
    array.push_back(z);
}

void append(std::vector<float>& array, float s, float t)
{
    array.push_back(s);
    array.push_back(t);
}

void append(std::vector<std::uint32_t>& array, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    array.push_back(a);
    array.push_back(b);
    array.push_back(c);
}

void append(std::vector<std::uint32_t>& array, std::uint32_t a, std::uint32_t b)
{
    array.push_back(a);
    array.push_back(b);
}
}  // namespace

Torus::Torus(float majorRadius, float minorRadius, int sectorCount, int sideCount, bool smooth, int upAxis)
{
    // radii that are not > 0 keep the member initialisers (1 and 0.5)
    set(majorRadius, minorRadius, sectorCount, sideCount, smooth, upAxis);
}

void Torus::set(float majorRadius, float minorRadius, int sectorCount, int sideCount, bool smooth, int upAxis)
{
    if (majorRadius > 0.0f)
        this->majorRadius = majorRadius;
    if (minorRadius > 0.0f)
        this->minorRadius = minorRadius;
    this->smooth = smooth;
    this->sectorCount = sectorCount < 3 ? 3 : sectorCount;
    this->sideCount = sideCount < 2 ? 2 : sideCount;
    this->upAxis = (upAxis >= 1 && upAxis <= 3) ? upAxis : 3;
    rebuild();
}

void Torus::setMajorRadius(float radius)
{
    if (radius == majorRadius)
        return;
    if (radius > 0.0f)
        majorRadius = radius;
    rebuild();
}

void Torus::setMinorRadius(float radius)
{
    if (radius == minorRadius)
        return;
    if (radius > 0.0f)
        minorRadius = radius;
    rebuild();
}

void Torus::setSectorCount(int count)
{
    if (count == sectorCount)
        return;
    sectorCount = count < 3 ? 3 : count;
    rebuild();
}

void Torus::setSideCount(int count)
{
    if (count == sideCount)
        return;
    sideCount = count < 2 ? 2 : count;
    rebuild();
}

void Torus::setSmooth(bool smooth)
{
    if (smooth == this->smooth)
        return;
    this->smooth = smooth;
    rebuild();
}

void Torus::setUpAxis(int axis)
{
    if (axis == upAxis || axis < 1 || axis > 3)
        return;
    rotateUpAxis(upAxis, axis);
    upAxis = axis;
}

void Torus::rebuild()
{
    if (smooth)
        buildSmooth();
    else
        buildFlat();
}

void Torus::buildSmooth()
{
    clearArrays();

    const float R = majorRadius;
    const float r = minorRadius;
    const float S = static_cast<float>(sectorCount);
    const float D = static_cast<float>(sideCount);
    const float sectorStep = kTwoPi / S;
    const float sideStep = kTwoPi / D;
    const float invR = 1.0f / r;

    const Sectors sectors(sectorCount, sectorStep);
    for (int i = 0; i <= sideCount; ++i) {
        const float sideAngle = kPi - static_cast<float>(i) * sideStep;
        const float xy = r * cosOf(sideAngle);
        const float z = r * sinOf(sideAngle);
        const float t = static_cast<float>(i) / D;
        for (std::size_t j = 0; j < sectors.s.size(); ++j) {
            const float cosTheta = sectors.cosine[j];
            const float sinTheta = sectors.sine[j];
            const float x = xy * cosTheta + R * cosTheta;
            const float y = R * sinTheta + xy * sinTheta;
            append(vertices, x, y, z);
            append(normals, xy * cosTheta * invR, xy * sinTheta * invR, z * invR);
            append(texCoords, sectors.s[j], t);
        }
    }

    const auto columns = static_cast<std::uint32_t>(sectorCount) + 1;
    for (int i = 0; i < sideCount; ++i) {
        for (int j = 0; j < sectorCount; ++j) {
            const std::uint32_t k1 = static_cast<std::uint32_t>(i) * columns + static_cast<std::uint32_t>(j);
            const std::uint32_t k2 = k1 + columns;
            append(indices, k1, k2, k1 + 1);
            append(indices, k1 + 1, k2, k2 + 1);
            append(lineIndices, k1, k2);
            append(lineIndices, k1, k1 + 1);
        }
    }

    buildInterleaved();
    if (upAxis != 3)
        rotateUpAxis(3, upAxis);
}

void Torus::buildFlat()
{
    clearArrays();

    const float R = majorRadius;
    const float r = minorRadius;
    const float S = static_cast<float>(sectorCount);
    const float D = static_cast<float>(sideCount);
    const float sectorStep = kTwoPi / S;
    const float sideStep = kTwoPi / D;

    {
        // the temporary grid, (D + 1) rings of (S + 1) points; released at the end of this scope
        std::vector<GridPoint> grid;
        grid.reserve(static_cast<std::size_t>(sideCount + 1) * static_cast<std::size_t>(sectorCount + 1));
        const Sectors sectors(sectorCount, sectorStep);
        for (int i = 0; i <= sideCount; ++i) {
            const float sideAngle = kPi - static_cast<float>(i) * sideStep;
            const float ring = cosOf(sideAngle) * r + R;
            const float z = sinOf(sideAngle) * r;
            const float t = static_cast<float>(i) / D;
            for (std::size_t j = 0; j < sectors.s.size(); ++j)
                grid.push_back({sectors.cosine[j] * ring, sectors.sine[j] * ring, z, sectors.s[j], t});
        }

        const std::size_t columns = static_cast<std::size_t>(sectorCount) + 1;
        std::uint32_t b = 0;
        for (int i = 0; i < sideCount; ++i) {
            for (int j = 0; j < sectorCount; ++j) {
                const std::size_t k = static_cast<std::size_t>(i) * columns + static_cast<std::size_t>(j);
                const GridPoint& a = grid[k];               // A  = P(i, j)
                const GridPoint& c = grid[k + columns];     // C  = P(i + 1, j)
                const GridPoint& bb = grid[k + 1];          // B  = P(i, j + 1)
                const GridPoint& d = grid[k + columns + 1]; // D' = P(i + 1, j + 1)

                for (const GridPoint* p : {&a, &c, &bb, &d}) {
                    append(vertices, p->x, p->y, p->z);
                    append(texCoords, p->s, p->t);
                }
                const auto n = faceNormal(a.x, a.y, a.z, c.x, c.y, c.z, bb.x, bb.y, bb.z);
                for (int copy = 0; copy < 4; ++copy)
                    append(normals, n[0], n[1], n[2]);

                append(indices, b, b + 1, b + 2);
                append(indices, b + 2, b + 1, b + 3);
                append(lineIndices, b, b + 1);
                append(lineIndices, b, b + 2);
                b += 4;
            }
        }
    }

    buildInterleaved();
    if (upAxis != 3)
        rotateUpAxis(3, upAxis);
}

void Torus::printReport() const
{
    printReport(std::cout);
}

void Torus::printReport(std::ostream& out) const
{
    out << "===== Torus =====\n"
        << "  Major Radius: " << static_cast<double>(majorRadius) << '\n'
        << "  Minor Radius: " << static_cast<double>(minorRadius) << '\n'
        << "  Sector Count: " << sectorCount << '\n'
        << "    Side Count: " << sideCount << '\n'
        << "Smooth Shading: " << (smooth ? "true" : "false") << '\n'
        << "       Up Axis: " << upAxisName(upAxis) << '\n';
    printCounts(out);
}
