#pragma once

#include <QString>

#include <cstddef>
#include <vector>

namespace brantock::benchmarks {

// The median, 99th percentile and largest of a run's measurements (nearest-rank).
struct Figures {
    double median = 0, p99 = 0, max = 0;
    std::size_t count = 0;

    static Figures of(std::vector<double> values);
    // "min / median / max" of a figure over several rounds (the median's nearest rank).
    static QString spread(std::vector<double> values, int digits);
};

} // namespace brantock::benchmarks
