/*
 * Builds a torus's vertex, normal, texture and index arrays from its radii and counts, with
 * vertices shared between quads or four separate ones per quad. The constructors go through set(),
 * which limits the values and ends in rebuild(); the radius, count and smoothness setters go there
 * too when changeParameter reports a change, while a new up axis turns the finished mesh. Both
 * builds walk the same grid of side rings by sectors, laid around Z, and hand the axis to
 * finishBuild() last. grid() describes the arrays from the stored counts and flag, so those must
 * match the last build.
 */
#include "Torus.h"

#include "TubeStages.h"

#include <cmath>
#include <cstdint>
#include <iostream>
#include <ostream>
#include <vector>

namespace {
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
    // The declaration order matters: members are initialised in it, and sine and s take their size
    // from cosine.
    std::vector<float> cosine, sine, s;

    Sectors(int sectorCount, float sectorStep)
        : cosine(static_cast<std::size_t>(sectorCount) + 1), sine(cosine.size()), s(cosine.size())
    {
        const float S = static_cast<float>(sectorCount);
        for (std::size_t j = 0; j < s.size(); ++j) {
            // Multiplying by the index, instead of adding the step up, keeps rounding errors from
            // growing along the ring.
            const float sectorAngle = static_cast<float>(j) * sectorStep;
            cosine[j] = cosOf(sectorAngle);
            sine[j] = sinOf(sectorAngle);
            // The last entry is exactly 1, on the same place as entry 0, so the texture closes
            // without running backwards over the last sector.
            s[j] = static_cast<float>(j) / S;
        }
    }
};

// corners A, C, B, D' of a flat quad: onto the next ring around the tube first, then along the sector
constexpr MeshGrid::CornerSteps kQuadCorners = {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};

void put3(float* out, float x, float y, float z)
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
}  // namespace

Torus::Torus(float majorRadius, float minorRadius, int sectorCount, int sideCount, bool smooth, int upAxis)
{
    // radii that are not > 0 keep the member initialisers (1 and 0.5)
    set(majorRadius, minorRadius, sectorCount, sideCount, smooth, upAxis);
}

Torus::Torus(const TorusParameters& p)
    : Torus(p.majorRadius, p.minorRadius, p.sectorCount, p.sideCount, p.smooth, p.upAxis)
{
}

void Torus::set(float majorRadius, float minorRadius, int sectorCount, int sideCount, bool smooth, int upAxis)
{
    // A refused radius, NaN included, leaves the present one: after a build with 2, passing 0
    // keeps 2 and does not go back to 1.
    if (majorRadius > 0.0f)
        this->majorRadius = majorRadius;
    if (minorRadius > 0.0f)
        this->minorRadius = minorRadius;
    this->smooth = smooth;
    this->sectorCount = atLeast(kMinSectorCount)(sectorCount);
    this->sideCount = atLeast(kMinSideCount)(sideCount);
    // Unlike setUpAxis(), which ignores an axis outside 1 to 3, this turns it into 3.
    this->upAxis = (upAxis >= 1 && upAxis <= 3) ? upAxis : 3;
    rebuild();
}

void Torus::setMajorRadius(float radius)
{
    // The fallback handed to positiveOr is the current radius, so a refused value changes nothing
    // in the shape.
    if (changeParameter(majorRadius, radius, positiveOr(majorRadius)))
        rebuild();
}

void Torus::setMinorRadius(float radius)
{
    if (changeParameter(minorRadius, radius, positiveOr(minorRadius)))
        rebuild();
}

void Torus::setSectorCount(int count)
{
    if (changeParameter(sectorCount, count, atLeast(kMinSectorCount)))
        rebuild();
}

void Torus::setSideCount(int count)
{
    if (changeParameter(sideCount, count, atLeast(kMinSideCount)))
        rebuild();
}

void Torus::setSmooth(bool smooth)
{
    // A bool has no range to limit, so the rule passes it through as it is.
    if (changeParameter(this->smooth, smooth, [](bool value) { return value; }))
        rebuild();
}

void Torus::setUpAxis(int axis)
{
    if (axis == upAxis || axis < 1 || axis > 3)
        return;
    // The turn needs both the old axis and the new one, so the member is overwritten only
    // afterwards.
    rotateUpAxis(upAxis, axis);
    upAxis = axis;
}

// grid() reads the same flag to tell the layout, so the arrays and the flag agree when the build
// is chosen here.
void Torus::rebuild()
{
    if (smooth)
        buildSmooth();
    else
        buildFlat();
}

void Torus::buildSmooth()
{
    const float R = majorRadius;
    const float r = minorRadius;
    const float S = static_cast<float>(sectorCount);
    const float D = static_cast<float>(sideCount);
    const float sectorStep = kFullTurn / S;
    const float sideStep = kFullTurn / D;
    // The radius is above 0 by the rules of set() and the setters, so this division is sound.
    const float invR = 1.0f / r;

    // One column more than sectors, and likewise one ring more than sides: the seam points are
    // stored twice because their texture coordinates differ. With 90 sectors and 18 sides that is
    // 19 * 91 = 1729 vertices for 1620 quads.
    const auto columns = static_cast<std::size_t>(sectorCount) + 1;
    const std::size_t vertexCount = (static_cast<std::size_t>(sideCount) + 1) * columns;
    const std::size_t quads = static_cast<std::size_t>(sideCount) * static_cast<std::size_t>(sectorCount);
    fitExactly(vertices, 3 * vertexCount);
    fitExactly(normals, 3 * vertexCount);
    fitExactly(texCoords, 2 * vertexCount);
    fitExactly(indices, 6 * quads);
    fitExactly(lineIndices, 4 * quads);

    const Sectors sectors(sectorCount, sectorStep);
    // The write pointers are taken after the arrays have their final size, since resizing could
    // move the storage.
    float* position = vertices.data();
    float* normal = normals.data();
    float* texCoord = texCoords.data();
    for (int i = 0; i <= sideCount; ++i) {
        // Starts at the inner equator and goes down from a half turn, which passes over the top
        // first. With 18 sides the step is 20 degrees: ring 0 is at 180, ring 9 at 0 (the outer
        // equator) and ring 18 at -180, back on ring 0.
        const float sideAngle = kHalfTurn - static_cast<float>(i) * sideStep;
        const float xy = r * cosOf(sideAngle);
        const float z = r * sinOf(sideAngle);
        const float t = static_cast<float>(i) / D;
        for (std::size_t j = 0; j < columns; ++j, position += 3, normal += 3, texCoord += 2) {
            const float cosTheta = sectors.cosine[j];
            const float sinTheta = sectors.sine[j];
            const float x = xy * cosTheta + R * cosTheta;
            const float y = R * sinTheta + xy * sinTheta;
            put3(position, x, y, z);
            // The point's offset from the tube's centre circle, which is its position without the
            // R part. That offset is r long, so scaling by 1 / r gives unit length with no square
            // root.
            put3(normal, xy * cosTheta * invR, xy * sinTheta * invR, z * invR);
            texCoord[0] = sectors.s[j];
            texCoord[1] = t;
        }
    }

    std::uint32_t* triangle = indices.data();
    std::uint32_t* segment = lineIndices.data();
    const auto stride = static_cast<std::uint32_t>(columns);
    for (int i = 0; i < sideCount; ++i) {
        for (int j = 0; j < sectorCount; ++j) {
            // k1 is this corner and k2 the one at the same sector on the next ring. With 90
            // sectors the stride is 91, so ring 1, sector 2 gives k1 = 93 and k2 = 184, and the
            // triangles 93, 184, 94 and 94, 184, 185. Each quad draws just the two edges that
            // leave k1; the neighbouring quads supply the others, and the last ring and column lie
            // on the first.
            const std::uint32_t k1 = static_cast<std::uint32_t>(i) * stride + static_cast<std::uint32_t>(j);
            const std::uint32_t k2 = k1 + stride;
            *triangle++ = k1, *triangle++ = k2, *triangle++ = k1 + 1;
            *triangle++ = k1 + 1, *triangle++ = k2, *triangle++ = k2 + 1;
            *segment++ = k1, *segment++ = k2;
            *segment++ = k1, *segment++ = k1 + 1;
        }
    }

    finishBuild(upAxis);
}

void Torus::buildFlat()
{
    const float R = majorRadius;
    const float r = minorRadius;
    const float S = static_cast<float>(sectorCount);
    const float D = static_cast<float>(sideCount);
    const float sectorStep = kFullTurn / S;
    const float sideStep = kFullTurn / D;

    const std::size_t columns = static_cast<std::size_t>(sectorCount) + 1;
    const std::size_t quads = static_cast<std::size_t>(sideCount) * static_cast<std::size_t>(sectorCount);
    // Four vertices a quad, so 12 floats of position and 8 of texture; nothing is shared, because
    // each face has its own normal.
    fitExactly(vertices, 12 * quads);
    fitExactly(normals, 12 * quads);
    fitExactly(texCoords, 8 * quads);
    fitExactly(indices, 6 * quads);
    fitExactly(lineIndices, 4 * quads);

    {
        // the temporary grid, (D + 1) rings of (S + 1) points; released at the end of this scope
        // (fitExactly for its huge pages)
        std::vector<GridPoint> grid;
        fitExactly(grid, (static_cast<std::size_t>(sideCount) + 1) * columns);
        const Sectors sectors(sectorCount, sectorStep);
        GridPoint* point = grid.data();
        for (int i = 0; i <= sideCount; ++i) {
            const float sideAngle = kHalfTurn - static_cast<float>(i) * sideStep;
            // Distance of this ring from the Z axis: with R = 1 and r = 0.5 it runs from 0.5 at
            // the inner equator to 1.5 at the outer.
            const float ring = cosOf(sideAngle) * r + R;
            const float z = sinOf(sideAngle) * r;
            const float t = static_cast<float>(i) / D;
            for (std::size_t j = 0; j < columns; ++j)
                *point++ = {sectors.cosine[j] * ring, sectors.sine[j] * ring, z, sectors.s[j], t};
        }

        float* position = vertices.data();
        float* normal = normals.data();
        float* texCoord = texCoords.data();
        for (int i = 0; i < sideCount; ++i) {
            for (int j = 0; j < sectorCount; ++j) {
                const std::size_t k = static_cast<std::size_t>(i) * columns + static_cast<std::size_t>(j);
                const GridPoint* corners[4];
                for (std::size_t corner = 0; corner < 4; ++corner) {
                    // With 91 columns and k = 93 the four corners are grid points 93, 184, 94 and
                    // 185.
                    const GridPoint* p = &grid[k + kQuadCorners[corner][0] * columns + kQuadCorners[corner][1]];
                    corners[corner] = p;
                    put3(position, p->x, p->y, p->z);
                    position += 3;
                    *texCoord++ = p->s;
                    *texCoord++ = p->t;
                }
                const GridPoint &a = *corners[0], &c = *corners[1], &b = *corners[2];
                // Three corners are enough: the quad is a symmetric trapezoid between two rings,
                // so the fourth lies in the same plane. The order A, C, B is the winding of the
                // smooth build's first triangle, and changing it would turn the normal round.
                const auto n = faceNormal(a.x, a.y, a.z, c.x, c.y, c.z, b.x, b.y, b.z);
                for (int copy = 0; copy < 4; ++copy, normal += 3)
                    put3(normal, n[0], n[1], n[2]);
            }
        }
    }
    // each quad's four corners in order, as the knot's flat build numbers them
    tube::flatIndices(quads, indices, lineIndices);

    // The arrays were laid around Z whatever the axis, so it is passed on only now that they are
    // filled.
    finishBuild(upAxis);
}

MeshGrid Torus::grid() const
{
    // smooth: side ring after side ring of S + 1 points (buildSmooth); flat: buildFlat's quads
    return meshGrid(sideCount, sectorCount, smooth, kQuadCorners);
}

void Torus::printReport() const
{
    printReport(std::cout);
}

// The values shown are the stored ones, after the limits, so a sector count given as 1 is reported
// as 3.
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
