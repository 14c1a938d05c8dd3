#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <vector>

// Time and memory of one run, and the medians of many.
namespace Measure {

// Resident set size of this process now, and its peak since the last resetPeak(), in MB.
double residentMB();
double peakMB();
// Starts a new peak at the present resident size (the kernel's clear_refs "5").
void resetPeak();
// Gives the memory the allocator keeps free back to the system, so that what is resident is what
// is in use.
void releaseFreeMemory();

template <typename Work>
double milliseconds(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    std::forward<Work>(work)();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values);

// One run of one side: its time and, where the figure has one, its memory in MB.
struct Sample {
    double ms = 0;
    double mb = -1;  // negative: no memory figure
};

struct Figure {
    QString name;
    QString memoryMeaning;  // empty: time only
    std::vector<Sample> program;
    std::vector<Sample> floor;

    double programMs() const;
    double floorMs() const;
    // The median of the ratios of each pair.
    double ratio() const;
    double programMB() const;
    double floorMB() const;
};

// A warm-up pair that is not counted, then `pairs` pairs, program first in each.
Figure compare(const QString& name, const QString& memoryMeaning, int pairs, const std::function<Sample()>& program,
               const std::function<Sample()>& floor);

}  // namespace Measure
