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

    for (int i = 0; i <= sideCount; ++i) {
        const float sideAngle = kPi - static_cast<float>(i) * sideStep;
        const float xy = r * cosOf(sideAngle);
        const float z = r * sinOf(sideAngle);
        for (int j = 0; j <= sectorCount; ++j) {
            const float sectorAngle = static_cast<float>(j) * sectorStep;
            const float cosTheta = cosOf(sectorAngle);
            const float sinTheta = sinOf(sectorAngle);
            const float x = xy * cosTheta + R * cosTheta;
            const float y = R * sinTheta + xy * sinTheta;
            addVertex(x, y, z);
            addNormal(xy * cosTheta * invR, xy * sinTheta * invR, z * invR);
            addTexCoord(static_cast<float>(j) / S, static_cast<float>(i) / D);
        }
    }

    const auto columns = static_cast<std::uint32_t>(sectorCount) + 1;
    for (int i = 0; i < sideCount; ++i) {
        for (int j = 0; j < sectorCount; ++j) {
            const std::uint32_t k1 = static_cast<std::uint32_t>(i) * columns + static_cast<std::uint32_t>(j);
            const std::uint32_t k2 = k1 + columns;
            addIndices(k1, k2, k1 + 1);
            addIndices(k1 + 1, k2, k2 + 1);
            addLineIndices(k1, k2);
            addLineIndices(k1, k1 + 1);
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
        for (int i = 0; i <= sideCount; ++i) {
            const float sideAngle = kPi - static_cast<float>(i) * sideStep;
            const float ring = cosOf(sideAngle) * r + R;
            const float z = sinOf(sideAngle) * r;
            for (int j = 0; j <= sectorCount; ++j) {
                const float sectorAngle = static_cast<float>(j) * sectorStep;
                grid.push_back({cosOf(sectorAngle) * ring, sinOf(sectorAngle) * ring, z,
                                static_cast<float>(j) / S, static_cast<float>(i) / D});
            }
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
                    addVertex(p->x, p->y, p->z);
                    addTexCoord(p->s, p->t);
                }
                const auto n = faceNormal(a.x, a.y, a.z, c.x, c.y, c.z, bb.x, bb.y, bb.z);
                for (int copy = 0; copy < 4; ++copy)
                    addNormal(n[0], n[1], n[2]);

                addIndices(b, b + 1, b + 2);
                addIndices(b + 2, b + 1, b + 3);
                addLineIndices(b, b + 1);
                addLineIndices(b, b + 2);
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
