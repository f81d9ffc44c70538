// The processor time that Lumbrel and ffplay take to play one clip, start-up included, in a picture of the same size
// on the same X server and sound server. Then how long a short file and one of two hours take to open and to seek to
// their ends, and the memory that each needs.

#include "benchmarks/Measure.h"
#include "engine/helpers/FileList.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "tests/mediagraph/Graphs.h"
#include "tests/support/Clips.h"
#include "tests/support/Desktop.h"
#include "tests/support/SoundServer.h"

#include <QApplication>

#include <unistd.h>

#include <iostream>
#include <stdexcept>

namespace {

constexpr int kClipSeconds = 20;
constexpr int kRounds = 3;
// The picture in Lumbrel's window of normal size.
constexpr int kPictureWidth = 404;
constexpr int kPictureHeight = 303;

double Seconds(const timeval& time)
{
    return time.tv_sec + time.tv_usec / 1e6;
}

// Checks that the player was heard, because a silent one would win too easily.
double CpuSeconds(const support::Command& command, const support::SoundServer& server, double& peakMegabytes)
{
    const double heardBefore = server.SecondsOfSound();
    support::ChildProcess player(command);
    if (player.Wait() != 0 || server.SecondsOfSound() - heardBefore < kClipSeconds * 0.9)
        throw std::runtime_error(command.front() + " did not play the clip: " + player.Output());
    peakMegabytes = player.Usage().ru_maxrss / 1024.0;
    return Seconds(player.Usage().ru_utime) + Seconds(player.Usage().ru_stime);
}

// The work of the child process: opens a file and seeks to its end, which indexes all of it.
void OpenAndSeek(const std::string& path)
{
    const double opening = bench::Seconds([&] {
        if (!support::OpenPlayback(path, false))
            throw std::runtime_error("cannot open " + path);
    });
    const MediaGraphPtr graph = support::OpenPlayback(path, false);
    const double duration = graph->GetDuration().value_or(0);
    const double seeking = bench::Seconds([&] {
        if (!graph->SetCurrentPosition(duration - 1) || support::RunToEnd(*graph) != EC_COMPLETE)
            throw std::runtime_error("cannot seek in " + path);
    });
    std::cout << platform::Format("%.0f s long: opened in %.3f s, at its end in %.3f s, peak memory %.1f MB\n",
                                  duration, opening, seeking, bench::UsageOf(getpid()).peakMegabytes);
}

// Memory may grow with a file's length by its index of key frames only.
void CompareLengths(const support::TempHome& home)
{
    const std::string clip = support::MakeClip(home / "short.flv", {.seconds = kClipSeconds, .sampleRate = 22050});
    constexpr int kCopies = 2 * 3600 / kClipSeconds;
    std::string list;
    for (int i = 0; i < kCopies; ++i)
        list += "file 'short.flv'\n";
    support::WriteFile(home / "copies.txt", list);
    const std::string hours = home / "two hours.flv";
    support::Run({"ffmpeg", "-nostdin", "-v", "error", "-f", "concat", "-i", home / "copies.txt", "-c", "copy",
                  "-max_interleave_delta", "0", hours});
    for (const std::string& path : {clip, hours})
        std::cout << support::Run({platform::ProgramPath(), path});
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        const QApplication application(argc, argv);
        OpenAndSeek(argv[1]);
        return 0;
    }

    const support::TempHome home;
    const std::string clip = support::MakeClip(
        home / "clip.flv", {.width = 640, .height = 480, .seconds = kClipSeconds, .options = {"-b:v", "1500k"}});
    const support::Desktop desktop;
    const support::SoundServer server;

    const support::Command lumbrel{SUITE_FOLDER "Lumbrel", std::string(kPlayerListOption), FormatFileList({clip})};
    // On a server without a graphics card ffplay would otherwise emulate one, at about twice the cost.
    const support::Command ffplay{"env",
                                  "SDL_RENDER_DRIVER=software",
                                  "SDL_FRAMEBUFFER_ACCELERATION=0",
                                  "ffplay",
                                  "-v",
                                  "error",
                                  "-autoexit",
                                  "-x",
                                  std::to_string(kPictureWidth),
                                  "-y",
                                  std::to_string(kPictureHeight),
                                  clip};
    double ourMegabytes = 0;
    double peerMegabytes = 0;
    const double ratio = bench::Compare({"Lumbrel", [&] { return CpuSeconds(lumbrel, server, ourMegabytes); }},
                                        {"ffplay", [&] { return CpuSeconds(ffplay, server, peerMegabytes); }}, kRounds);
    std::cout << platform::Format("peak memory: Lumbrel %.0f MB, ffplay %.0f MB\n", ourMegabytes, peerMegabytes);
    CompareLengths(home);
    bench::PrintRatio("play", ratio);
}
