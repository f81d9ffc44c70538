#include "benchmarks/Measure.h"
#include "benchmarks/Traffic.h"
#include "engine/capture/PacketSource.h"
#include "engine/capture/VideoDetectors.h"
#include "mainapp/MainDlg.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "platform/ui/Application.h"
#include "tests/support/Nginx.h"
#include "tests/support/TempFolder.h"

#include <QTimer>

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

// The whole main window takes part, with its question to the server about each address.
void MeasureFrameToRow(const std::string& traffic, const Urls& urls)
{
    const NetworkNamespace network;
    const support::Nginx server = network.OnServerSide([] {
        return support::Nginx({"", NetworkNamespace::kServerAddress, 80});
    });
    CRegistryKey settings(kKestruneKey);
    settings.WriteString("Net Adapter", NetworkNamespace::kAdapter);
    settings.WriteBool("Auto Detect", false);
    settings.WriteBool("Auto Download", false);

    CMainDlg window(platform::HomeFolder());
    bench::Moments listed;
    for (const auto* list : window.findChildren<platform::ProgressList*>()) {
        QObject::connect(
            list->model(), &QAbstractItemModel::rowsInserted, [&listed, list](const QModelIndex&, int row) {
                listed.try_emplace(list->Cell(row, 1).text.toStdString(), std::chrono::steady_clock::now());
            });
    }
    if (!window.OnInitDialog())
        throw std::runtime_error("cannot capture");

    auto planted = std::async(std::launch::async, [&] { return bench::ReplayAndPlant(network, traffic, urls); });
    QTimer wakeUp;
    wakeUp.start(100ms);
    while (planted.wait_for(0s) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    bench::PrintDelays("frame to row", planted.get(), listed);
}

void RunDetectors(const std::string& file, const Urls& urls)
{
    Urls found;
    const auto collect = [&found](const CapturedFrame& frame) {
        for (std::string& url : DetectVideoUrls(frame.bytes))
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

int main(int argc, char** argv)
{
    const support::TempHome home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const platform::Application application(argc, argv, "Kestrune", {});
    const support::TempFolder folder("/dev/shm/");
    const std::string file = folder / "traffic.pcap";
    const Urls urls = VideoUrls();

    bench::WriteCaptureFile(file, {});
    MeasureFrameToRow(file, urls);

    bench::WriteCaptureFile(file, urls);
    std::cout << "capture file: " << platform::GetFileStatus(file).value().size / 1'000'000 << " MB" << std::endl;
    const double ratio =
        bench::Compare({"detectors", [&] { return bench::Seconds([&] { RunDetectors(file, urls); }); }},
                       {"ngrep", [&] { return bench::Seconds([&] { RunNgrep(file, urls); }); }});
    bench::PrintRatio("capture", ratio);
}
