/*
 * Turns a triangle soup with shared corners into an exact-arithmetic CGAL mesh, has CGAL cut and
 * clean it where it crosses itself, and reads the result back as floats. Control runs one way:
 * buildMesh checks and loads the input, selfUnion refines and checks the result, and readBack
 * fills the output. Since readBack comes last, a refusal at any earlier step sets `error` and
 * leaves `solid` as it was.
 */
#include "SelfUnion.h"

#include "Vector3.h"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Surface_mesh.h>

#include <array>
#include <cmath>
#include <exception>
#include <new>

namespace solids {

namespace {

using vec3::cross;
using vec3::dot;
using vec3::length;
using vec3::sub;

// exact constructions: the points where the surface crosses itself are computed, not rounded,
// until the union is whole
using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

using Vec = std::array<double, 3>;


// Vertices go into an empty mesh in input order, so position number p is also vertex index p and
// the triangles' numbers serve directly as vertex indices.
bool buildMesh(std::span<const float> positions, std::span<const std::uint32_t> triangles, Mesh& mesh, std::string& error)
{
    const std::size_t count = positions.size() / 3;
    mesh.reserve(count, count + triangles.size() / 3, triangles.size() / 3);
    for (std::size_t p = 0; p < count; ++p)
        mesh.add_vertex(Kernel::Point_3(positions[3 * p], positions[3 * p + 1], positions[3 * p + 2]));
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        // Checked before add_face, which would otherwise follow an index outside the mesh's own
        // arrays.
        for (int k = 0; k < 3; ++k)
            if (triangles[t + k] >= count) {
                error = "a triangle names a corner that does not exist";
                return false;
            }
        const Mesh::Vertex_index a(triangles[t]), b(triangles[t + 1]), c(triangles[t + 2]);
        // add_face returns the null face when the triangle can't join the surface, for example
        // when two triangles both run along an edge from corner 0 to corner 1: neighbours must run
        // along it in opposite directions.
        if (mesh.add_face(a, b, c) == Mesh::null_face()) {
            error = "the mesh is not one oriented 2-manifold (triangle " + std::to_string(t / 3) + ")";
            return false;
        }
    }
    if (!CGAL::is_closed(mesh)) {
        error = "the mesh is not closed";
        return false;
    }
    return true;
}

// The union's corners in doubles, then its triangles, then the normals from them.
void readBack(const Mesh& mesh, float scale, SolidMesh& solid)
{
    std::vector<Vec> corners;
    corners.reserve(mesh.number_of_vertices());
    // Indexed by vertex index, so sized by num_vertices, which also counts vertices marked as
    // removed; the values are the consecutive output numbers.
    std::vector<std::uint32_t> number(mesh.num_vertices());
    for (const Mesh::Vertex_index v : mesh.vertices()) {
        const Kernel::Point_3& p = mesh.point(v);
        number[v] = static_cast<std::uint32_t>(corners.size());
        corners.push_back({CGAL::to_double(p.x()), CGAL::to_double(p.y()), CGAL::to_double(p.z())});
    }
    solid.positions.clear();
    solid.positions.reserve(3 * corners.size());
    // Scaled in double and rounded to float once. `corners` stays unscaled for the normals below.
    for (const Vec& c : corners)
        for (const double x : c)
            solid.positions.push_back(static_cast<float>(x * scale));

    solid.triangles.clear();
    solid.triangles.reserve(3 * mesh.number_of_faces());
    std::vector<Vec> sums(corners.size(), Vec{0.0, 0.0, 0.0});
    for (const Mesh::Face_index f : mesh.faces()) {
        std::array<std::uint32_t, 3> corner{};
        int k = 0;
        for (const Mesh::Vertex_index v : CGAL::vertices_around_face(mesh.halfedge(f), mesh))
            corner[k++] = number[v];
        for (const std::uint32_t c : corner)
            solid.triangles.push_back(c);
        const Vec normal = cross(sub(corners[corner[1]], corners[corner[0]]), sub(corners[corner[2]], corners[corner[0]]));
        const double area = length(normal);
        // A triangle without area has no direction to give; it stays in the triangle list but adds
        // nothing to the normals.
        if (!(area > 0.0))
            continue;
        // each corner's share is its angle: a fan of thin triangles weighs no more than one wide one
        for (int i = 0; i < 3; ++i) {
            const Vec u = sub(corners[corner[(i + 1) % 3]], corners[corner[i]]);
            const Vec w = sub(corners[corner[(i + 2) % 3]], corners[corner[i]]);
            // Between 0 and pi without normalising u or w. A square face's corner split by the
            // diagonal gets 45 + 45 degrees, the same weight as an unsplit 90.
            const double angle = std::atan2(length(cross(u, w)), dot(u, w));
            for (int axis = 0; axis < 3; ++axis)
                sums[corner[i]][axis] += angle * normal[axis] / area;
        }
    }
    solid.normals.clear();
    solid.normals.reserve(3 * corners.size());
    for (const Vec& sum : sums) {
        const double l = length(sum);
        // Where the shares cancel or none arrived, the normal is (0, 0, 1), so it still has unit
        // length.
        for (int axis = 0; axis < 3; ++axis)
            solid.normals.push_back(l > 0.0 ? static_cast<float>(sum[axis] / l) : axis == 2 ? 1.0f : 0.0f);
    }
}

}  // namespace

bool selfUnion(std::span<const float> positions, std::span<const std::uint32_t> triangles, float scale,
               SolidMesh& solid, std::string& error)
{
    try {
        Mesh mesh;
        if (!buildMesh(positions, triangles, mesh, error))
            return false;
        if (!PMP::experimental::autorefine_and_remove_self_intersections(mesh)) {
            error = "the surface crosses itself in a way that leaves no single solid";
            return false;
        }
        // Surface_mesh only marks removed elements until this call compacts it, which renumbers
        // the vertices.
        mesh.collect_garbage();
        // Closedness is tested first because the orientation test requires a closed mesh.
        if (!CGAL::is_closed(mesh) || !PMP::is_outward_oriented(mesh)) {
            error = "the union is not one closed, outward-facing surface";
            return false;
        }
        readBack(mesh, scale, solid);
        return true;
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base, so that running out of memory reaches the
        // caller as itself and not as a failed union.
        throw;
    } catch (const std::exception& e) {
        // CGAL reports a failed precondition (a degenerate input) by an exception
        error = std::string("the union failed: ") + e.what();
        return false;
    }
}

}  // namespace solids
