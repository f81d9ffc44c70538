#include "engine/capture/TrafficCapture.h"
#include "engine/download/HttpDownloader.h"
#include "engine/download/Socket.h"
#include "platform/core/Text.h"
#include "tests/support/ErrorOutput.h"
#include "tests/support/NetworkNamespace.h"
#include "tests/support/Nginx.h"
#include "tests/support/Proxies.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"

#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <sys/syscall.h>

namespace {

using support::NetworkNamespace;
using testing::HasSubstr;

constexpr platform::MessageId kAddTask = 3026;
constexpr const char* kAllDevices = "Pseudo-device that captures on all interfaces";

// Sends a request and reads the whole answer, which the server ends.
std::string Exchange(int socket, const std::string& path)
{
    const SockWait wait{std::chrono::seconds(10)};
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: " + NetworkNamespace::kServerAddress + "\r\n\r\n";
    SockSendAll(socket, request, wait);
    std::string answer(1 << 16, '\0');
    std::size_t length = 0;
    while (const auto count = SockRecvTimed(socket, std::span(answer).subspan(length), wait).value_or(0))
        length += count;
    return answer.substr(0, length);
}

std::uint16_t LocalPort(int socket)
{
    sockaddr_in local{};
    socklen_t size = sizeof local;
    getsockname(socket, reinterpret_cast<sockaddr*>(&local), &size);
    return ntohs(local.sin_port);
}

// A connection of another program from the given local port, as the program's own socket layer does not make it.
void BrowseFrom(std::uint16_t port, const std::string& path)
{
    const platform::UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    SockSetReuseAddr(socket.Get());
    sockaddr_in local{AF_INET, htons(port), {inet_addr(NetworkNamespace::kAddress)}};
    ASSERT_EQ(bind(socket.Get(), reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    sockaddr_in server{AF_INET, htons(80), {inet_addr(NetworkNamespace::kServerAddress)}};
    ASSERT_EQ(connect(socket.Get(), reinterpret_cast<sockaddr*>(&server), sizeof server), 0);
    Exchange(socket.Get(), path);
}

class TrafficCapture : public testing::Test {
protected:
    void Start(std::string_view description)
    {
        ASSERT_TRUE(m_capture.Init(m_window.Target(), kAddTask));
        ASSERT_TRUE(m_capture.Start(m_capture.FindDevice(description).value()));
    }

    // Fetches a video, and expects it to be the only address that is reported.
    void ExpectReportOf(std::string_view path)
    {
        const std::string url = m_server.Serve(path, "FLV");
        m_reports.clear();
        support::Run({"curl", "--silent", "--fail", url});
        ASSERT_TRUE(support::WaitUntil([this] { return !m_reports.empty(); }));
        EXPECT_EQ(m_reports.front().id, kAddTask);
        EXPECT_EQ(m_reports.front().code, 1);
        EXPECT_THAT(m_reports.front().Data<std::string>(), testing::Pointee(url));
    }

    const NetworkNamespace m_network;
    const support::Nginx m_server = m_network.OnServerSide([] {
        return support::Nginx({"", NetworkNamespace::kServerAddress, 80});
    });
    // A kept message keeps its sender waiting.
    std::vector<platform::Message> m_reports;
    platform::MessageReceiver m_window{[this](const platform::Message& report) { m_reports.push_back(report); }};
    CTrafficCapture m_capture;
};

TEST_F(TrafficCapture, ListsAdaptersWithTheirOwnAddresses)
{
    support::Run({"ip", "link", "add", "off0", "type", "veth", "peer", "name", "bare0"});
    support::Run({"ip", "address", "add", "198.51.100.1/24", "dev", "off0"});
    support::Run({"ip", "address", "add", "203.0.113.1/24", "dev", "client0", "label", "client0:1"});
    EXPECT_EQ(m_capture.GetDeviceCount(), -1);
    ASSERT_TRUE(m_capture.Init({}, 0));

    std::vector<std::string> devices;
    for (int index = 0; const auto device = m_capture.GetDevice(index); ++index)
        devices.push_back(device->description + ' ' + platform::FormatAddress(device->address));
    EXPECT_THAT(devices, testing::UnorderedElementsAre("client0 192.0.2.1", testing::EndsWith("all interfaces 0.0.0.0"),
                                                       "lo 127.0.0.1", "off0 0.0.0.0", "bare0 0.0.0.0"));
    EXPECT_EQ(m_capture.GetDeviceCount(), 5);
    EXPECT_FALSE(m_capture.GetDevice(-1));
    EXPECT_FALSE(m_capture.FindDevice("CLIENT0"));

    const auto table = EnumAdapterInfo();
    const auto client = std::ranges::find(table, "client0", &CAdapterInfo::GetName);
    EXPECT_EQ(client->GetIpAddress(1), "203.0.113.1");
    EXPECT_EQ(client->GetIpAddress(2), "");

    support::Run({"ip", "route", "add", "default", "via", NetworkNamespace::kServerAddress});
    const auto adapters = platform::ListAdapters();
    const auto routed = std::ranges::find(adapters, "client0", &platform::Adapter::name);
    EXPECT_EQ(platform::FormatAddress(routed->gateways.at(0)), NetworkNamespace::kServerAddress);

    m_capture.Cleanup();
    EXPECT_EQ(m_capture.GetDeviceCount(), -1);
}

TEST_F(TrafficCapture, FallsBackOnLoopbackLastAndListsTheDevicesAnewWhileItCaptures)
{
    // Without a carrier the adapter is listed after loopback.
    m_network.OnServerSide([] { support::Run({"ip", "link", "set", NetworkNamespace::kServerAdapter, "down"}); });
    const auto fallbacks = [this] {
        std::vector<std::string> names;
        for (const CaptureDevice& device : m_capture.GetFallbackDevices())
            names.push_back(device.name);
        return names;
    };
    Start("client0");
    EXPECT_THAT(fallbacks(), testing::ElementsAre("client0", "lo"));
    // The list is read anew, and the capture goes on.
    support::Run({"ip", "address", "flush", "client0"});
    ASSERT_TRUE(m_capture.Refresh());
    EXPECT_THAT(fallbacks(), testing::ElementsAre("lo"));
    EXPECT_TRUE(m_capture.IsRunning());
}

TEST_F(TrafficCapture, ReportsAddressesAndStopsWhileTheWindowHoldsOne)
{
    Start("client0");
    ExpectReportOf("/first.flv");
    ExpectReportOf("/second.flv");
    ASSERT_TRUE(m_capture.Start(m_capture.GetCurrentDevice()));
    ExpectReportOf("/third.flv");
    m_capture.Stop();
    EXPECT_EQ(m_capture.GetCurrentDevice(), CaptureDevice());

    Start("Pseudo-device that captures on all interfaces");
    ExpectReportOf("/fourth.flv");
}

TEST_F(TrafficCapture, ItsOwnConnectionsGiveNoAddressButAPortThatABrowserTakesOverDoes)
{
    m_server.Serve("/page.html", "<a href='http://192.0.2.2/linked.flv'>");
    const std::string browsed = m_server.Serve("/browsed.flv", "FLV");
    for (const char* device : {"client0", kAllDevices}) {
        Start(device);
        std::uint16_t port = 0;
        for (const char* path : {"/asked.flv", "/page.html"}) {
            platform::UniqueFd own = SockCreate(AF_INET, SOCK_STREAM, 0);
            ASSERT_TRUE(SockConnectHost(own.Get(), NetworkNamespace::kServerAddress, 80, {std::chrono::seconds(5)}));
            EXPECT_THAT(Exchange(own.Get(), path), HasSubstr("HTTP/1.1"));
            port = LocalPort(own.Get());
            SockClose(std::move(own), true);
        }
        m_reports.clear();
        BrowseFrom(port, "/browsed.flv");
        ASSERT_TRUE(support::WaitUntil([this] { return !m_reports.empty(); })) << device;
        EXPECT_THAT(m_reports.front().Data<std::string>(), testing::Pointee(browsed)) << device;
        m_capture.Stop();
    }
}

TEST_F(TrafficCapture, DownloadsGiveNoAddressDirectlyOrThroughAProxy)
{
    const support::Tinyproxy proxy;
    const support::TempFolder folder;
    const std::string page = m_server.Serve("/page.flv", "<a href='http://192.0.2.2/linked.flv'>");
    const std::string browsed = m_server.Serve("/browsed.flv", "FLV");
    // Through the proxy, the program's own connection is the one on loopback.
    for (const bool throughProxy : {false, true}) {
        Start(throughProxy ? "lo" : "client0");
        CHttpDownloader engine;
        engine.SetProxy({throughProxy, "127.0.0.1", proxy.Port(), throughProxy ? ProxyType::Http : ProxyType::None},
                        false);
        ASSERT_EQ(engine.Download(1, page, folder / "page.flv", true), DownloadResult::Done) << proxy.Log();

        m_reports.clear();
        std::vector<std::string> browse{"curl", "--silent", "--fail", browsed};
        if (throughProxy)
            browse.insert(browse.end(), {"--proxy", "127.0.0.1:" + std::to_string(proxy.Port())});
        support::Run(browse);
        ASSERT_TRUE(support::WaitUntil([this] { return !m_reports.empty(); }));
        EXPECT_THAT(m_reports.front().Data<std::string>(), testing::Pointee(browsed)) << throughProxy;
    }
}

TEST_F(TrafficCapture, ReadsOnWhileTheWindowHoldsAnAddress)
{
    const std::string bulk = m_server.Serve("/bulk", std::string(150 << 20, 'x'));
    Start("client0");
    ExpectReportOf("/first.flv");
    // Far more than the system's buffer holds.
    support::Run({"curl", "--silent", "--fail", "--output", "/dev/null", bulk});
    const std::string second = m_server.Serve("/second.flv", "FLV");
    support::Run({"curl", "--silent", "--fail", second});

    m_reports.clear();
    ASSERT_TRUE(support::WaitUntil([this] { return !m_reports.empty(); }));
    EXPECT_THAT(m_reports.front().Data<std::string>(), testing::Pointee(second));
}

TEST_F(TrafficCapture, SaysOnceThatAddressesAreDroppedUntilTheWindowHasTakenAllThatWaited)
{
    Start("client0");
    const platform::UniqueFd sender(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    const sockaddr_in discard{AF_INET, htons(9), {inet_addr(NetworkNamespace::kServerAddress)}};
    const auto send = [&](const std::string& bytes) {
        sendto(sender.Get(), bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&discard),
               sizeof discard);
    };
    std::size_t sent = 0;
    const auto sendNew = [&](std::size_t count) {
        while (count > 0) {
            std::string datagram;
            for (; count > 0 && datagram.size() < 1000; --count)
                datagram += platform::Format("http://192.0.2.2/%zu.flv ", sent++);
            send(datagram);
        }
    };
    // Every address that came before the last one sent has been dealt with once it is reported.
    const auto takeAll = [&] {
        const std::string last = platform::Format("http://192.0.2.2/last%zu.flv", sent++);
        return support::WaitUntil([&] {
            const bool arrived = std::ranges::any_of(
                m_reports, [&](const platform::Message& report) { return *report.Data<std::string>() == last; });
            m_reports.clear();
            send(last);
            return arrived;
        });
    };
    support::ErrorOutput errors;
    const auto warnings = [&errors] {
        std::size_t count = 0;
        for (std::size_t at = 0; (at = errors.Text().find("Addresses are dropped", at)) != std::string::npos; ++at)
            ++count;
        return count;
    };

    // Once the queue is full, the window takes an address now and then, while far more come.
    sendNew(CTrafficCapture::kMaxWaitingUrls + 100);
    ASSERT_TRUE(support::WaitUntil([&] { return warnings() > 0; }));
    for (int round = 0; round < 20; ++round) {
        m_reports.clear();
        ASSERT_TRUE(support::WaitUntil([this] { return !m_reports.empty(); }));
        sendNew(10);
    }
    ASSERT_TRUE(takeAll());
    EXPECT_EQ(warnings(), 1);

    // Then it has room again, until the next flood.
    sendNew(CTrafficCapture::kMaxWaitingUrls + 100);
    ASSERT_TRUE(support::WaitUntil([&] { return warnings() > 1; }));
    ASSERT_TRUE(takeAll());
    EXPECT_EQ(warnings(), 2);
}

TEST_F(TrafficCapture, OutlivesAnUnpluggedAdapter)
{
    Start("client0");
    const CaptureDevice device = m_capture.GetCurrentDevice();
    support::Run({"ip", "link", "delete", "client0"});
    EXPECT_TRUE(support::WaitUntil([this] { return !m_capture.IsRunning(); }));
    EXPECT_FALSE(m_capture.Start(device));
    EXPECT_FALSE(m_capture.Start({}));
    Start("lo");
}

TEST_F(TrafficCapture, TellsAUserWithoutRightsTheRemedy)
{
    testing::internal::CaptureStderr();
    std::jthread([this] {
        // Unlike the library's function, the system call changes the user of this thread alone.
        syscall(SYS_setresuid, -1, 65534, -1);
        EXPECT_TRUE(m_capture.Init({}, 0));
        EXPECT_FALSE(m_capture.Start(m_capture.GetFallbackDevices().at(0)));
    }).join();
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::AllOf(HasSubstr("permission"), HasSubstr("./run")));
}

} // namespace
