#include "benchmarks/Measure.h"

#include "platform/core/Files.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>

namespace bench {
namespace {

void PrintSeries(std::string_view name, const std::vector<double>& seconds)
{
    const auto [least, most] = std::ranges::minmax(seconds);
    std::cout << name << platform::Format(": median %.3f s (%.3f to %.3f)", Median(seconds), least, most) << std::endl;
}

// That buffer is the only mapping of a socket.
std::int64_t CaptureBufferKilobytes(const std::string& processFolder)
{
    constexpr std::string_view kField = "Rss:";
    const std::string maps = platform::ReadFile(processFolder + "/smaps").value();
    const std::size_t field = maps.find(kField, maps.find("socket:["));
    return field == std::string::npos ? 0
                                      : platform::LeadingNumber(std::string_view(maps).substr(field + kField.size()));
}

} // namespace

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::ranges::sort(values);
    return (values.at(values.size() / 2) + values.at((values.size() - 1) / 2)) / 2;
}

double Compare(const Contender& ours, const Contender& peer, int rounds)
{
    ours.measure();
    peer.measure();
    std::vector<double> ourSeconds;
    std::vector<double> peerSeconds;
    for (int round = 0; round < rounds; ++round) {
        ourSeconds.push_back(ours.measure());
        peerSeconds.push_back(peer.measure());
    }
    PrintSeries(ours.name, ourSeconds);
    PrintSeries(peer.name, peerSeconds);
    return Median(ourSeconds) / Median(peerSeconds);
}

void PrintRatio(std::string_view name, double ratio)
{
    std::cout << name << platform::Format(" ratio=%.2f", ratio) << std::endl;
}

ProcessUsage UsageOf(pid_t pid)
{
    const std::string folder = "/proc/" + std::to_string(pid);
    const std::string status = platform::ReadFile(folder + "/status").value();
    const auto field = [&status](std::string_view name) {
        return platform::LeadingNumber(std::string_view(status).substr(status.find(name) + name.size()));
    };

    clockid_t clock{};
    timespec cpu{};
    if (clock_getcpuclockid(pid, &clock) == 0)
        clock_gettime(clock, &cpu);

    return {
        .threads = field("Threads:"),
        .descriptors = std::distance(std::filesystem::directory_iterator(folder + "/fd"), {}),
        .residentMegabytes = (field("VmRSS:") - CaptureBufferKilobytes(folder)) / 1024.0,
        .peakMegabytes = field("VmHWM:") / 1024.0,
        .cpuSeconds = cpu.tv_sec + cpu.tv_nsec / 1e9,
    };
}

} // namespace bench
