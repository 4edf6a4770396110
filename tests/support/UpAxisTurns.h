// The six 90-degree turns between up axes, listed once for every shape's tests:
// each carries axis `from` onto axis `to`, and `image` is where it takes the
// point (1, 2, 3), which spells the turn out as a signed permutation.
#pragma once

#include <array>
#include <cstdlib>
#include <string>

struct UpAxisTurn {
    int from, to;
    std::array<float, 3> image;  // of the point (1, 2, 3)
};

inline constexpr UpAxisTurn kUpAxisTurns[] = {
    {1, 2, {-2, 1, 3}}, {1, 3, {-3, 2, 1}}, {2, 1, {2, -1, 3}},
    {2, 3, {1, -3, 2}}, {3, 1, {3, 2, -1}}, {3, 2, {1, 3, -2}},
};

// The turn applied to any point through its signed permutation, independently of the shapes' code.
inline std::array<float, 3> turned(const UpAxisTurn& turn, const std::array<float, 3>& p)
{
    std::array<float, 3> out{};
    for (int e = 0; e < 3; ++e) {
        const int source = static_cast<int>(std::abs(turn.image[e])) - 1;
        out[e] = turn.image[e] < 0 ? -p[source] : p[source];
    }
    return out;
}

inline std::string turnName(const UpAxisTurn& turn)
{
    return "From" + std::to_string(turn.from) + "To" + std::to_string(turn.to);
}
