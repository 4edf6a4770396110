#include "PathClearance.h"

#include "Parallel.h"
#include "Vector3.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <numbers>
#include <tuple>
#include <vector>

namespace {

using vec3::add;
using vec3::at;
using vec3::dot;
using vec3::length;
using vec3::scaled;
using vec3::sub;

using Vec = std::array<double, 3>;


// Distance between segments p0 p1 and q0 q1: the closest parameters clamped to each segment in turn
// (Ericson, Real-Time Collision Detection, 5.1.9), with a degenerate segment taken as its point.
double segmentDistance(const Vec& p0, const Vec& p1, const Vec& q0, const Vec& q1)
{
    const Vec d1 = sub(p1, p0), d2 = sub(q1, q0), r = sub(p0, q0);
    const double a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
    double s = 0.0, t = 0.0;
    if (a == 0.0 && e == 0.0)
        return length(r);
    if (a == 0.0) {
        t = std::clamp(f / e, 0.0, 1.0);
    } else {
        const double c = dot(d1, r);
        if (e == 0.0) {
            s = std::clamp(-c / a, 0.0, 1.0);
        } else {
            const double b = dot(d1, d2);
            const double denom = a * e - b * b;
            s = denom > 0.0 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
            t = (b * s + f) / e;
            if (t < 0.0) {
                t = 0.0;
                s = std::clamp(-c / a, 0.0, 1.0);
            } else if (t > 1.0) {
                t = 1.0;
                s = std::clamp((b - c) / a, 0.0, 1.0);
            }
        }
    }
    return length(sub(add(p0, scaled(d1, s)), add(q0, scaled(d2, t))));
}

using Cell = std::array<std::int64_t, 3>;

// far beyond any shape's number of cells; keeps the cell numbers (and their neighbours) in range
constexpr double kCellLimit = 1e15;

Cell cellOf(const Vec& point, double width)
{
    Cell cell{};
    for (int axis = 0; axis < 3; ++axis)
        cell[axis] = static_cast<std::int64_t>(std::clamp(std::floor(point[axis] / width), -kCellLimit, kCellLimit));
    return cell;
}

struct Segment {
    Vec middle;
    double halfLength;
};

struct Closest {
    double distance;
    std::size_t first, second;

    bool operator<(const Closest& other) const
    {
        return std::tie(distance, first, second) < std::tie(other.distance, other.first, other.second);
    }
};

// a run of segment numbers [from, to)
struct Run {
    std::size_t from = 0, to = 0;
};

struct Runs {
    Run after, before;
};

// one thread more for every so many segments; cells hold few segments or many (a thick tube's),
// so the threads take small runs of them in turn
constexpr std::size_t kSegmentsPerThread = 1 << 10;
constexpr std::size_t kCellsPerPart = 4;

}  // namespace

PathClearance closestApproach(std::span<const float> samples, double tubeRadius, double within)
{
    PathClearance answer;
    answer.clearingRadius = tubeRadius;
    if (samples.size() < 12 || !(tubeRadius > 0.0) || !(within > 0.0))
        return answer;
    const std::size_t n = samples.size() / 3 - 1;

    // arc length up to each sample, for the neighbours' rule
    std::vector<double> along(n + 1, 0.0);
    std::vector<Segment> segments(n);
    double longest = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec a = at(samples, i), b = at(samples, i + 1);
        const double l = length(sub(b, a));
        along[i + 1] = along[i] + l;
        segments[i] = {scaled(add(a, b), 0.5), 0.5 * l};
        longest = std::max(longest, l);
    }
    // The segments that are not neighbours of segment i, by number: those after it whose way
    // forward from i and way back round the loop are both at least the neighbourhood, and those
    // before it likewise; along the loop each is one run of numbers.
    const double loop = along[n];
    const double neighbourhood = std::numbers::pi * tubeRadius;
    std::vector<Runs> distant(n);
    // Each bound below is the first sample at least (firstFrom) or past (pastUpTo) a length that
    // grows with i, so it is found by walking on from where it was for i - 1: one pass along
    // the samples for each, where searching anew took most of a big path's check.
    auto firstFrom = [&](std::size_t& bound, double length) {
        while (bound < along.size() && along[bound] < length)
            ++bound;
        return bound;
    };
    auto pastUpTo = [&](std::size_t& bound, double length) {
        while (bound < along.size() && along[bound] <= length)
            ++bound;
        return bound;
    };
    std::size_t afterStart = 0, afterEnd = 0, beforeStart = 0, beforeEnd = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // j after i: along[j] - along[i + 1] and loop - along[j + 1] + along[i] both reach it
        const std::size_t afterFrom = std::max(firstFrom(afterStart, along[i + 1] + neighbourhood), i + 1);
        const std::size_t afterTo = std::min(pastUpTo(afterEnd, loop + along[i] - neighbourhood), n + 1);
        // j before i: along[i] - along[j + 1] and loop - along[i + 1] + along[j] both reach it
        const std::size_t beforeFrom = firstFrom(beforeStart, along[i + 1] + neighbourhood - loop);
        const std::size_t beforeTo = std::min(pastUpTo(beforeEnd, along[i] - neighbourhood), i + 1);
        // along[j + 1] within bounds means j below the count less one
        distant[i] = {{afterFrom, afterTo == 0 ? 0 : afterTo - 1}, {beforeFrom, beforeTo == 0 ? 0 : beforeTo - 1}};
    }

    // two segments closer than `within` have middles less than a cell apart on every axis
    const double width = within + longest;
    if (!std::isfinite(width))
        return answer;
    std::vector<std::pair<Cell, std::size_t>> byCell(n);
    for (std::size_t i = 0; i < n; ++i)
        byCell[i] = {cellOf(segments[i].middle, width), i};
    std::sort(byCell.begin(), byCell.end());
    std::vector<std::size_t> cellStarts;
    for (std::size_t k = 0; k < n; ++k)
        if (k == 0 || byCell[k].first != byCell[k - 1].first)
            cellStarts.push_back(k);
    const std::size_t cellCount = cellStarts.size();
    cellStarts.push_back(n);

    std::mutex merging;
    Closest best{within, 0, 0};
    bool found = false;
    forEachRange(cellCount, threadsFor(n, kSegmentsPerThread), kCellsPerPart, kCellsPerPart, [&](std::size_t from, std::size_t to) {
        Closest local{within, 0, 0};
        bool localFound = false;
        // segment i against the segments of one cell's entries [cellFrom, cellTo) whose numbers are in `run`
        auto compare = [&](std::size_t i, std::size_t cellFrom, std::size_t cellTo, const Run& run) {
            if (run.from >= run.to)
                return;
            const auto begin = byCell.begin() + static_cast<std::ptrdiff_t>(cellFrom);
            const auto end = byCell.begin() + static_cast<std::ptrdiff_t>(cellTo);
            const auto byNumber = [](const std::pair<Cell, std::size_t>& entry, std::size_t number) {
                return entry.second < number;
            };
            for (auto b = std::lower_bound(begin, end, run.from, byNumber); b != end && b->second < run.to; ++b) {
                const std::size_t j = b->second;
                // the segments lie within their half lengths of their middles
                const Segment& si = segments[i];
                const Segment& sj = segments[j];
                const Vec apart = sub(si.middle, sj.middle);
                const double reach = local.distance + si.halfLength + sj.halfLength;
                if (dot(apart, apart) > reach * reach)
                    continue;
                const Closest pair{
                    segmentDistance(at(samples, i), at(samples, i + 1), at(samples, j), at(samples, j + 1)),
                    std::min(i, j), std::max(i, j)};
                if (pair.distance < within && (!localFound || pair < local)) {
                    local = pair;
                    localFound = true;
                }
            }
        };
        for (std::size_t c = from; c < to; ++c) {
            const Cell& cell = byCell[cellStarts[c]].first;
            // each pair of cells once: this one with itself and with the 13 of its neighbours after it
            for (std::int64_t dx = -1; dx <= 1; ++dx)
                for (std::int64_t dy = -1; dy <= 1; ++dy)
                    for (std::int64_t dz = -1; dz <= 1; ++dz) {
                        const Cell other = {cell[0] + dx, cell[1] + dy, cell[2] + dz};
                        if (other < cell)
                            continue;
                        const auto first = std::lower_bound(byCell.begin(), byCell.end(), std::make_pair(other, std::size_t(0)));
                        if (first == byCell.end() || first->first != other)
                            continue;
                        const std::size_t otherFrom = static_cast<std::size_t>(first - byCell.begin());
                        const std::size_t otherTo = cellStarts[static_cast<std::size_t>(
                            std::upper_bound(cellStarts.begin(), cellStarts.begin() + static_cast<std::ptrdiff_t>(cellCount), otherFrom) - cellStarts.begin())];
                        // within one cell, entries go by number: the later ones are the pairs not yet met
                        const bool same = other == cell;
                        for (std::size_t a = cellStarts[c]; a < cellStarts[c + 1]; ++a) {
                            const std::size_t i = byCell[a].second;
                            compare(i, same ? a + 1 : otherFrom, otherTo, distant[i].after);
                            if (!same)
                                compare(i, otherFrom, otherTo, distant[i].before);
                        }
                    }
        }
        const std::lock_guard lock(merging);
        if (localFound && (!found || local < best)) {
            best = local;
            found = true;
        }
    });
    if (found) {
        answer.closest = best.distance;
        answer.first = best.first;
        answer.second = best.second;
    }
    return answer;
}

PathClearance pathClearance(std::span<const float> samples, double tubeRadius)
{
    PathClearance answer = closestApproach(samples, tubeRadius, 2.0 * tubeRadius);
    if (answer.clears())
        return answer;
    // a thinner tube has fewer neighbours, so parts that were neighbours may now come too close:
    // thin it to what the closest pair allows until nothing closer is left; each round looks
    // only below the last distance found, so the rounds end
    double radius = 0.5 * answer.closest;
    for (;;) {
        const PathClearance thinner = closestApproach(samples, radius, 2.0 * radius);
        if (thinner.clears())
            break;
        radius = 0.5 * thinner.closest;
    }
    answer.clearingRadius = radius;
    return answer;
}
