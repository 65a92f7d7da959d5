// A long series drawn in few points: cut into runs in order, each kept as its lowest and its
// highest point (in the order they came), so that no excursion is lost to the thinning.
#pragma once

#include <algorithm>
#include <cstddef>

namespace vantori {

// Appends to `out` the lowest and highest point of each of `runs` runs of `points` (a
// random-access sequence of points with y()), one point for a run that is flat or holds one.
template <typename Points, typename Out>
void AppendThinned(const Points& points, size_t runs, Out& out) {
    const size_t n = points.size();
    for (size_t r = 0; r < runs; ++r) {
        const size_t from = r * n / runs;
        const size_t to = (r + 1) * n / runs;
        if (from >= to)
            continue;
        size_t low = from;
        size_t high = from;
        for (size_t i = from + 1; i < to; ++i) {
            if (points[i].y() < points[low].y())
                low = i;
            if (points[i].y() > points[high].y())
                high = i;
        }
        out.push_back(points[std::min(low, high)]);
        if (low != high)
            out.push_back(points[std::max(low, high)]);
    }
}

}  // namespace vantori
