// Three-component vectors as the shapes hold them (std::array of float or double), and
// the few operations the stages need on them, each written once, term by term in x, y, z
// order, so that every caller rounds alike.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <span>

namespace vec3 {

template <typename T>
using Vector = std::array<T, 3>;

template <typename T>
constexpr Vector<T> add(const Vector<T>& a, const Vector<T>& b)
{
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}

template <typename T>
constexpr Vector<T> sub(const Vector<T>& a, const Vector<T>& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

template <typename T>
constexpr Vector<T> scaled(const Vector<T>& a, T k)
{
    return {a[0] * k, a[1] * k, a[2] * k};
}

template <typename T>
constexpr T dot(const Vector<T>& a, const Vector<T>& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

template <typename T>
constexpr Vector<T> cross(const Vector<T>& a, const Vector<T>& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

template <typename T>
T length(const Vector<T>& v)
{
    return std::sqrt(dot(v, v));
}

// Point `i` of packed x, y, z floats, widened to double.
inline Vector<double> at(std::span<const float> xyz, std::size_t i)
{
    return {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
}

}  // namespace vec3
