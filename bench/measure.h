#pragma once

#include <chrono>
#include <vector>

namespace bench {

/// Times of one kind, in milliseconds.
class Timings {
public:
    template <class Work>
    void Measure(Work&& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    void Add(double milliseconds) { _samples.push_back(milliseconds); }

    /// To the microsecond; 0 without samples.
    double Percentile(double percent) const;
    double Mean() const;

private:
    std::vector<double> _samples;
};

/// Of this process so far.
double PeakRssMegabytes();
/// Over all its threads.
double ProcessorMilliseconds();
/// Of the calling thread alone.
double ThreadMilliseconds();

}  // namespace bench
