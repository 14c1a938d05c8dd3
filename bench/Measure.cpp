/*
 * Reads this process's resident memory from the kernel's /proc files, resets its peak, and returns
 * the allocator's free memory, so that a run's growth can be taken as peak or resident minus a
 * base. It also reduces lists of samples to medians. compare runs the program and floor closures
 * alternately after one uncounted warm-up pair. The accessors of Figure then turn the kept samples
 * into medians of time and memory, and into the median per-pair ratio.
 */
#include "Measure.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <stdexcept>

namespace Measure {

namespace {

// The field's value is in kB and is the first word after the colon: "VmRSS:   20480 kB" gives
// 20480 / 1024 = 20 MB. A missing field is an error, not zero.
double statusFieldMB(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read /proc/self/status");
    const QByteArray prefix = QByteArray(name) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    throw std::runtime_error(std::string("no ") + name + " in /proc/self/status");
}

// The pointer to member lets one helper take the median of either the times or the memory figures.
double medianOf(const std::vector<Sample>& samples, double Sample::*member)
{
    std::vector<double> values;
    for (const Sample& s : samples)
        values.push_back(s.*member);
    return median(values);
}

}  // namespace

double residentMB()
{
    return statusFieldMB("VmRSS");
}

double peakMB()
{
    return statusFieldMB("VmHWM");
}

void resetPeak()
{
    // Failing to open, write or close is an error, since a peak that was not reset would carry an
    // earlier high into peakMB.
    FILE* refs = std::fopen("/proc/self/clear_refs", "w");
    if (!refs || std::fputs("5", refs) < 0 || std::fclose(refs) != 0)
        throw std::runtime_error("cannot reset the peak resident size (/proc/self/clear_refs)");
}

void releaseFreeMemory()
{
    // With argument 0, no padding is kept at the top of the heap.
    malloc_trim(0);
}

double median(std::vector<double> values)
{
    // An empty list gives 0 rather than failing.
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // An even count averages the two middle values: {1, 2, 3, 10} gives (2 + 3) / 2 = 2.5.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Figure::programMs() const
{
    return medianOf(program, &Sample::ms);
}

double Figure::floorMs() const
{
    return medianOf(floor, &Sample::ms);
}

double Figure::ratio() const
{
    std::vector<double> ratios;
    // Only indices present on both sides make a pair; program 30 ms against floor 10 ms gives 3.0
    // for that pair.
    for (std::size_t i = 0; i < program.size() && i < floor.size(); ++i)
        ratios.push_back(program[i].ms / floor[i].ms);
    return median(ratios);
}

double Figure::programMB() const
{
    return medianOf(program, &Sample::mb);
}

double Figure::floorMB() const
{
    return medianOf(floor, &Sample::mb);
}

Figure compare(const QString& name, const QString& memoryMeaning, int pairs, const std::function<Sample()>& program,
               const std::function<Sample()>& floor)
{
    Figure figure{name, memoryMeaning, {}, {}};
    // The warm-up pair's samples are discarded.
    program();
    floor();
    for (int i = 0; i < pairs; ++i) {
        figure.program.push_back(program());
        figure.floor.push_back(floor());
    }
    return figure;
}

}  // namespace Measure
