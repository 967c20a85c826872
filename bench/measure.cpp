/*
 * Reduces time samples to percentiles and means, and asks the system for this process's memory
 * peak and processor time.
 */
#include "measure.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <numeric>

namespace bench {
namespace {

double Rounded(double value) { return std::round(value * 1000.0) / 1000.0; }

}  // namespace

double Timings::Percentile(double percent) const {
    if (_samples.empty()) return 0.0;
    // Sorts a copy, as the method is const.
    std::vector<double> sorted = _samples;
    std::ranges::sort(sorted);
    // The nearest rank: 99 percent of 150 is 148.5, so the 149th smallest is taken. The clamp lets
    // 0 percent give the smallest.
    const auto rank = static_cast<std::size_t>(std::ceil(percent / 100.0 * static_cast<double>(sorted.size())));
    return Rounded(sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1]);
}

double Timings::Mean() const {
    if (_samples.empty()) return 0.0;
    return Rounded(std::reduce(_samples.begin(), _samples.end()) / static_cast<double>(_samples.size()));
}

double PeakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes.
    return Rounded(static_cast<double>(usage.ru_maxrss) / 1024.0);
}

double ProcessorMilliseconds() { return static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC; }

double ThreadMilliseconds() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

}  // namespace bench
