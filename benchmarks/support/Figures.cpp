/*
 * Summarises a run's measurements by nearest rank: of sorts a copy and takes the value at rank
 * ceil(p times count), clamped to the last, for the median and 99th percentile, and spread prints
 * the smallest, that median and the largest with the given decimals, or "-" when there are none.
 */
#include "benchmarks/support/Figures.h"

#include <algorithm>
#include <cmath>

namespace brantock::benchmarks {

Figures Figures::of(std::vector<double> values) {
    Figures f;
    f.count = values.size();
    if (values.empty())
        return f;
    std::sort(values.begin(), values.end());
    // Five values give the median at rank ceil(2.5) = 3, index 2, and the 99th at rank 5, index 4;
    // four values give the lower middle, index 1.
    auto at = [&](double p) {
        return values[std::min(values.size() - 1,
                               std::size_t(std::ceil(p * double(values.size()))) - 1)];
    };
    f.median = at(0.5);
    f.p99 = at(0.99);
    f.max = values.back();
    return f;
}

QString Figures::spread(std::vector<double> values, int digits) {
    if (values.empty())
        return QStringLiteral("-");
    const Figures f = of(values);
    return QStringLiteral("%1 / %2 / %3")
        .arg(*std::min_element(values.begin(), values.end()), 0, 'f', digits)
        .arg(f.median, 0, 'f', digits)
        .arg(f.max, 0, 'f', digits);
}

} // namespace brantock::benchmarks
