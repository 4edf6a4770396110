// Three-vector arithmetic for checking geometry, in the precision of the
// caller's arrays (float checks stay float, so a float result is compared bit for bit).
#pragma once

#include <array>
#include <cmath>
#include <type_traits>

template <typename T>
using Vec3 = std::array<T, 3>;

template <typename T>
Vec3<T> add(const Vec3<T>& a, const Vec3<T>& b)
{
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}

template <typename T>
Vec3<T> sub(const Vec3<T>& a, const Vec3<T>& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

template <typename T>
Vec3<T> scale(const Vec3<T>& a, std::type_identity_t<T> s)
{
    return {a[0] * s, a[1] * s, a[2] * s};
}

template <typename T>
T dot(const Vec3<T>& a, const Vec3<T>& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

template <typename T>
Vec3<T> cross(const Vec3<T>& a, const Vec3<T>& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

template <typename T>
T norm(const Vec3<T>& a)
{
    return std::sqrt(dot(a, a));
}
