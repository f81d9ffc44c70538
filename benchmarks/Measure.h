#pragma once

#include <sys/types.h>

#include <functional>
#include <string_view>
#include <vector>

namespace bench {

double Seconds(const std::function<void()>& work);
double Median(std::vector<double> values);

// One side of a comparison. `measure` does the work once and gives the seconds that count.
struct Contender {
    std::string_view name;
    std::function<double()> measure;
};

// Runs both in turn, after a round to warm up, prints their medians, and gives ours divided by the peer's.
double Compare(const Contender& ours, const Contender& peer, int rounds = 7);

// The last line of every benchmark.
void PrintRatio(std::string_view name, double ratio);

struct ProcessUsage {
    long threads = 0;
    long descriptors = 0;
    // Without the buffer of a capture, whose size is fixed.
    double residentMegabytes = 0;
    double peakMegabytes = 0;
    double cpuSeconds = 0;
};

// What a running process holds at this moment.
ProcessUsage UsageOf(pid_t pid);

} // namespace bench
