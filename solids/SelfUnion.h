// The union of a closed tube with itself: where a tube passes through itself
// its surface runs on inside the other stretch of tube, and a file of it holds
// the overlap twice. The union cuts the surface where it crosses itself, drops
// the parts that lie inside, and joins the rest along the cuts: one closed,
// oriented 2-manifold with no self-intersection, whose volume is the solid's.
//
// The boolean work is CGAL's (Polygon Mesh Processing's autorefinement, in
// exact arithmetic); this file and its one source are all that see CGAL, so
// nothing else compiles its headers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace solids {

// A triangle mesh whose corners are shared: 3 floats a position, 3 position numbers a
// triangle (counter-clockwise seen from outside).
struct SolidMesh {
    std::vector<float> positions;
    std::vector<std::uint32_t> triangles;
    // One unit normal a position, the angle-weighted mean of its triangles' (the cuts leave no
    // frame of the tube to take them from).
    std::vector<float> normals;
};

// The union of the closed, outward-oriented mesh `positions` + `triangles` with itself, its
// positions multiplied by `scale` once the union is formed (so that nothing is rounded twice).
// False with one clause in `error` when the mesh is no closed 2-manifold or the union cannot
// be formed.
bool selfUnion(std::span<const float> positions, std::span<const std::uint32_t> triangles, float scale,
               SolidMesh& solid, std::string& error);

}  // namespace solids
