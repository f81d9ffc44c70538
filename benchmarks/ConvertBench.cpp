// Converts with the default profile against the ffmpeg command, each as a process of its own, and shows what long
// clips and long batches cost.
#include "benchmarks/Measure.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "tests/mediagraph/Graphs.h"
#include "tests/support/Clips.h"
#include "tests/support/TempFolder.h"

#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <iostream>
#include <stdexcept>

namespace {

using platform::Format;

constexpr int kVersion = 7;
constexpr double kMegabyte = 1 << 20;

support::Profile DefaultProfile()
{
    return support::ListProfiles(kVersion).front();
}

// The work of the child process.
void ConvertBatch(const std::string& source, const std::string& destination, long count)
{
    const support::Profile profile = DefaultProfile();
    for (long i = 0; i < count; ++i) {
        // The writer makes only new files, as ffmpeg's -y would replace the old one.
        platform::RemoveFile(destination);
        const MediaGraphPtr graph = support::OpenConversion(source, destination, profile);
        if (!graph || support::RunToEnd(*graph) != EC_COMPLETE)
            throw std::runtime_error("cannot convert " + source);
    }
    const bench::ProcessUsage usage = bench::UsageOf(getpid());
    const struct mallinfo2 heap = mallinfo2();
    std::cout << Format(
        "peak %.1f MB; at the end %ld threads, %ld descriptors, %.2f MB of heap in use, %.1f MB resident\n",
        usage.peakMegabytes, usage.threads, usage.descriptors, (heap.uordblks + heap.hblkhd) / kMegabyte,
        usage.residentMegabytes);
}

std::string ConvertInChild(const std::string& source, const std::string& destination, int count = 1)
{
    return support::Run({platform::ProgramPath(), source, destination, std::to_string(count)});
}

support::Command FfmpegCommand(const std::string& source, const std::string& destination)
{
    const ProfileInfo profile = DefaultProfile().info;
    const long rate = std::lround(1e7 / profile.fAvgTimePerFrame);
    const std::string settings =
        Format("-c:v wmv1 -s %dx%d -r %ld -g %ld -b:v %u -bt %u -c:a wmav2 -ar %u -ac %d -b:a 128k", profile.wWidth,
               profile.wHeight, rate, 4 * rate, profile.dwVideoBitRate, 2 * profile.dwVideoBitRate,
               profile.nSamplesPerSec, profile.nChannels);
    support::Command command = {"ffmpeg", "-nostdin", "-y", "-v", "error", "-i", source};
    for (const std::string_view word : platform::Split(settings, " "))
        command.emplace_back(word);
    command.insert(command.end(), {"-max_interleave_delta", "0", destination});
    return command;
}

double ProcessorSeconds(const support::Command& command)
{
    support::ChildProcess child(command);
    if (child.Wait() != 0)
        throw std::runtime_error(command.front() + " failed: " + child.Output());
    const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
    return seconds(child.Usage().ru_utime) + seconds(child.Usage().ru_stime);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4) {
        ConvertBatch(argv[1], argv[2], platform::LeadingNumber(argv[3]));
        return 0;
    }

    const support::TempHome home;
    const std::string output = home / "out.wmv";
    const std::string minute =
        support::MakeClip(home / "minute.flv", {.width = 640, .height = 480, .seconds = 60, .frameRate = 30});
    const std::string longer = home / "longer.flv";
    support::Run({"ffmpeg", "-nostdin", "-v", "error", "-stream_loop", "4", "-i", minute, "-c", "copy",
                  "-max_interleave_delta", "0", longer});
    const std::string second = support::MakeClip(home / "second.flv", {.seconds = 1});

    const support::Command peer = FfmpegCommand(minute, output);
    const double ratio =
        bench::Compare({"Vantrel", [&] { return bench::Seconds([&] { ConvertInChild(minute, output); }); }},
                       {"ffmpeg", [&] { return bench::Seconds([&] { support::Run(peer); }); }});
    // Our writer encodes on threads of its own, so its processor time may exceed its wall time.
    const support::Command ours = {platform::ProgramPath(), minute, output, "1"};
    std::cout << Format("processor time: Vantrel %.2f s, ffmpeg %.2f s\n", ProcessorSeconds(ours),
                        ProcessorSeconds(peer));
    std::cout << "1 minute:  " << ConvertInChild(minute, output) << "5 minutes: " << ConvertInChild(longer, output)
              << "10 clips:  " << ConvertInChild(second, output, 10)
              << "100 clips: " << ConvertInChild(second, output, 100);
    bench::PrintRatio("convert", ratio);
}
