#include "engine/capture/TrafficCapture.h"

#include "engine/capture/FrameEnds.h"
#include "engine/capture/PacketSource.h"
#include "engine/capture/VideoDetectors.h"
#include "platform/core/Handle.h"
#include "platform/net/LocalHost.h"

#include <arpa/inet.h>
#include <pcap/pcap.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

namespace {

constexpr std::string_view kAllAdapters = "any";

bool IsLoopback(std::uint32_t address)
{
    return ntohl(address) >> IN_CLASSA_NSHIFT == IN_LOOPBACKNET;
}

template <typename Predicate>
std::optional<CaptureDevice> FirstDevice(const std::vector<CaptureDevice>& devices, Predicate matches)
{
    const auto found = std::ranges::find_if(devices, matches);
    return found != devices.end() ? std::optional(*found) : std::nullopt;
}

} // namespace

bool CTrafficCapture::Init(platform::MessageTarget window, platform::MessageId message)
{
    Cleanup();
    m_notifyWindow = std::move(window);
    m_notifyMessage = message;
    return Load();
}

void CTrafficCapture::Cleanup()
{
    Stop();
    m_waiting.Clear();
    m_adapters.clear();
    m_devices.clear();
    m_initialised = false;
}

bool CTrafficCapture::Refresh()
{
    return m_initialised && Load();
}

bool CTrafficCapture::Load()
{
    m_devices.clear();
    m_initialised = LoadAdapters() && LoadDevices();
    return m_initialised;
}

bool CTrafficCapture::LoadAdapters()
{
    m_adapters = EnumAdapterInfo();
    return !m_adapters.empty();
}

bool CTrafficCapture::LoadDevices()
{
    char error[PCAP_ERRBUF_SIZE] = "";
    pcap_if_t* first = nullptr;
    if (pcap_findalldevs(&first, error) == PCAP_ERROR) {
        std::fprintf(stderr, "Error in pcap_findalldevs: %s\n", error);
        return false;
    }
    const platform::Handle<pcap_if_t, pcap_freealldevs> owner(first);

    for (const pcap_if_t* entry = first; entry; entry = entry->next) {
        CaptureDevice device{static_cast<int>(m_devices.size()), entry->name,
                             entry->description ? entry->description : entry->name};
        // The library also lists USB, Bluetooth, D-Bus and the firewall's log, where no video is ever seen.
        if (MatchAdapter(device) || device.name == kAllAdapters)
            m_devices.push_back(std::move(device));
    }
    return true;
}

bool CTrafficCapture::MatchAdapter(CaptureDevice& device) const
{
    const auto adapter = std::ranges::find(m_adapters, device.name, &CAdapterInfo::GetName);
    if (adapter == m_adapters.end())
        return false;
    device.description = adapter->GetDescription();
    device.address = inet_addr(adapter->GetIpAddress(0).c_str());
    return true;
}

std::optional<CaptureDevice> CTrafficCapture::GetDevice(int index) const
{
    return FirstDevice(m_devices, [index](const CaptureDevice& device) { return device.index == index; });
}

std::optional<CaptureDevice> CTrafficCapture::FindDevice(std::string_view description) const
{
    return FirstDevice(m_devices, [&](const CaptureDevice& device) { return device.description == description; });
}

std::vector<CaptureDevice> CTrafficCapture::GetFallbackDevices() const
{
    std::vector<CaptureDevice> devices;
    std::ranges::copy_if(m_devices, std::back_inserter(devices),
                         [](const auto& device) { return device.address != 0; });
    std::stable_partition(devices.begin(), devices.end(),
                          [](const auto& device) { return !IsLoopback(device.address); });
    return devices;
}

bool CTrafficCapture::Start(const CaptureDevice& device)
{
    // The argument may be the current device, which Stop forgets.
    CaptureDevice next = device;
    Stop();
    std::optional<PacketSource> source = PacketSource::OpenDevice(next.name);
    if (!source)
        return false;
    // Only this machine's own programs can send to the loopback device.
    m_guardsLocalHosts = !IsLoopback(next.address);
    m_localNames = platform::LocalNames();
    // The thread owns the source, so the device is closed however the thread ends.
    const bool started = m_reporter.Start([this](const std::stop_token& stop) { ReportThread(stop); }) &&
                         m_thread.Start([this, source = std::move(*source)](const std::stop_token& stop) {
                             CaptureThread(source, stop);
                         });
    if (started)
        m_currentDevice = std::move(next);
    return started;
}

void CTrafficCapture::Stop()
{
    m_thread.Stop();
    m_reporter.Stop();
    m_currentDevice = {};
}

void CTrafficCapture::CaptureThread(const PacketSource& source, const std::stop_token& stop)
{
    const int linkType = source.LinkType();
    source.ReadFrames([this, linkType](const CapturedFrame& frame) { OnPacket(frame, linkType); }, stop);
}

void CTrafficCapture::OnPacket(const CapturedFrame& frame, int linkType)
{
    namespace own = platform::own_connections;
    // Only a frame that opens a connection can end the last moments of one of ours, so others are not looked into.
    if (own::MayBeReused(frame.time)) {
        if (const std::optional<TcpFrame> tcp = ReadTcpFrame(frame.bytes, linkType); tcp && tcp->opensConnection)
            own::NoteNewConnection(tcp->ends, frame.time);
    }
    std::vector<std::string> urls = DetectVideoUrls(frame.bytes);
    if (urls.empty())
        return;
    if (const std::optional<TcpFrame> tcp = ReadTcpFrame(frame.bytes, linkType);
        tcp && own::IsOwn(tcp->ends, frame.time))
        return;
    for (std::string& url : urls) {
        // Any neighbour can name an address, and none may aim the program at this machine's own services.
        if (!m_guardsLocalHosts || !platform::NamesLocalHost(url, m_localNames))
            m_waiting.Push(std::move(url));
    }
}

void CTrafficCapture::ReportThread(const std::stop_token& stop)
{
    while (std::optional<std::string> url = m_waiting.Pop(stop))
        ReportUrl(std::move(*url), stop);
}

void CTrafficCapture::ReportUrl(std::string url, const std::stop_token& stop) const
{
    m_notifyWindow.Send({m_notifyMessage, kCapturedUrl, std::move(url)}, stop);
}

void CTrafficCapture::UrlQueue::Push(std::string url)
{
    const std::lock_guard lock(m_mutex);
    if (std::ranges::find(m_urls, url) != m_urls.end())
        return;
    if (m_urls.size() >= kMaxWaitingUrls) {
        if (!std::exchange(m_dropping, true))
            std::fprintf(stderr, "Addresses are dropped while %zu wait for the window\n", kMaxWaitingUrls);
        return;
    }
    m_urls.push_back(std::move(url));
    m_arrived.notify_one();
}

std::optional<std::string> CTrafficCapture::UrlQueue::Pop(const std::stop_token& stop)
{
    std::unique_lock lock(m_mutex);
    if (!m_arrived.wait(lock, stop, [this] { return !m_urls.empty(); }))
        return std::nullopt;
    std::string url = std::move(m_urls.front());
    m_urls.pop_front();
    // A flood goes on while the window takes an address now and then, so only an empty queue ends it.
    if (m_urls.empty())
        m_dropping = false;
    return url;
}

void CTrafficCapture::UrlQueue::Clear()
{
    const std::lock_guard lock(m_mutex);
    m_urls.clear();
    m_dropping = false;
}
