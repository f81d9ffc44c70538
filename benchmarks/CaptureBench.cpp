#include "benchmarks/Measure.h"
#include "benchmarks/Traffic.h"
#include "engine/capture/PacketSource.h"
#include "engine/capture/TrafficCapture.h"
#include "engine/capture/VideoDetectors.h"
#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"

#include <future>
#include <iostream>

namespace {

using namespace std::chrono_literals;
using support::NetworkNamespace;
using Urls = std::vector<std::string>;

constexpr int kAddresses = 200;
constexpr const char* kMarkers = R"(\.flv|get_video\?video_id=)";

Urls VideoUrls()
{
    Urls urls;
    for (int number = 0; number < kAddresses; ++number)
        urls.push_back(platform::Format("http://%s/clip%d.flv", NetworkNamespace::kServerAddress, number));
    return urls;
}

void MeasureFrameToReport(const std::string& traffic, const Urls& urls)
{
    const NetworkNamespace network;
    bench::Moments reported;
    const platform::MessageReceiver window([&reported](const platform::Message& report) {
        reported.try_emplace(*report.Data<std::string>(), std::chrono::steady_clock::now());
    });
    CTrafficCapture capture;
    if (!capture.Init(window.Target(), 0) || !capture.Start(capture.FindDevice(NetworkNamespace::kAdapter).value()))
        throw std::runtime_error("cannot capture");

    auto planted = std::async(std::launch::async, [&] { return bench::ReplayAndPlant(network, traffic, urls); });
    support::Await("the end of the replay", [&] { return planted.wait_for(0s) == std::future_status::ready; });
    bench::PrintDelays("frame to report", planted.get(), reported);
}

void RunDetectors(const std::string& file, const Urls& urls)
{
    Urls found;
    const auto collect = [&found](std::string_view frame) {
        for (std::string& url : DetectVideoUrls(frame))
            found.push_back(std::move(url));
    };
    PacketSource::OpenFile(file).value().ReadFrames(collect, {});
    if (found != urls)
        throw std::runtime_error("the detectors found other addresses than the file holds");
}

void RunNgrep(const std::string& file, const Urls& urls)
{
    if (support::Run({"ngrep", "-q", "-I", file, kMarkers}).find("clip" + std::to_string(urls.size() - 1)) ==
        std::string::npos)
        throw std::runtime_error("ngrep did not find the last address");
}

} // namespace

int main()
{
    const support::TempFolder folder("/dev/shm/");
    const std::string file = folder / "traffic.pcap";
    const Urls urls = VideoUrls();

    bench::WriteCaptureFile(file, {});
    MeasureFrameToReport(file, urls);

    bench::WriteCaptureFile(file, urls);
    std::cout << "capture file: " << platform::GetFileStatus(file).value().size / 1'000'000 << " MB" << std::endl;
    const double ratio =
        bench::Compare({"detectors", [&] { return bench::Seconds([&] { RunDetectors(file, urls); }); }},
                       {"ngrep", [&] { return bench::Seconds([&] { RunNgrep(file, urls); }); }});
    bench::PrintRatio("capture", ratio);
}
