// One large file from nginx on loopback to tmpfs: a task that reports to another thread, against curl.

#include "benchmarks/Measure.h"
#include "engine/download/DownloadTask.h"
#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "tests/support/Nginx.h"
#include "tests/support/Wait.h"

#include <fstream>
#include <iostream>
#include <stdexcept>

namespace {

constexpr std::size_t kMebibyte = 1 << 20;
constexpr int kSmallMebibytes = 16;
constexpr int kLargeMebibytes = 1024;

void WriteRandomFile(const std::string& path, int mebibytes)
{
    std::ofstream file(path, std::ios::binary);
    for (int seed = 0; seed < mebibytes; ++seed)
        file << support::RandomBytes(kMebibyte, seed);
}

void DownloadWithTask(const std::string& url, const std::string& path)
{
    std::optional<DownloadResult> result;
    const platform::MessageReceiver window([&result](const platform::Message& message) {
        if (message.code == kDownloadEnded)
            result = message.Data<DownloadProgress>()->Result;
    });
    CDownloadTask task;
    task.SetTarget(window.Target(), 1, {.InputFilePath = url, .OutputFilePath = path});
    task.Start();
    support::Await("the download", [&result] { return result.has_value(); });
    if (result != DownloadResult::Done)
        throw std::runtime_error("the download failed");
}

void PrintPeakMemory(int mebibytes)
{
    std::cout << platform::Format("peak memory after %d MiB: %.1f MB\n", mebibytes,
                                  bench::UsageOf(getpid()).peakMegabytes);
}

} // namespace

int main()
{
    const support::TempFolder folder("/dev/shm/");
    const support::Nginx nginx({.directives = "location /files/ { alias " + folder.Path() + "; }"});
    WriteRandomFile(folder / "small.flv", kSmallMebibytes);
    WriteRandomFile(folder / "large.flv", kLargeMebibytes);
    const std::string url = nginx.Url("/files/large.flv");
    const std::string copy = folder / "copy.flv";

    DownloadWithTask(nginx.Url("/files/small.flv"), copy);
    PrintPeakMemory(kSmallMebibytes);
    // A download never replaces a file, and would take another name.
    platform::RemoveFile(copy);
    DownloadWithTask(url, copy);
    PrintPeakMemory(kLargeMebibytes);
    support::Run({"cmp", folder / "large.flv", copy});

    const auto timed = [&copy](const std::function<void()>& download) {
        platform::RemoveFile(copy);
        return bench::Seconds(download);
    };
    const auto ours = [&] { DownloadWithTask(url, copy); };
    const auto curl = [&] { support::Run({"curl", "--silent", "--fail", "--noproxy", "*", "--output", copy, url}); };
    bench::PrintRatio("download", bench::Compare({"CDownloadTask", [&] { return timed(ours); }},
                                                 {"curl", [&] { return timed(curl); }}));
}
