#include "engine/capture/TrafficCapture.h"

#include "engine/capture/PacketSource.h"
#include "engine/capture/VideoDetectors.h"
#include "platform/core/Handle.h"

#include <arpa/inet.h>
#include <pcap/pcap.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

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
    // The thread owns the source, so the device is closed however the thread ends.
    const bool started = m_thread.Start(
        [this, source = std::move(*source)](const std::stop_token& stop) { CaptureThread(source, stop); });
    if (started)
        m_currentDevice = std::move(next);
    return started;
}

void CTrafficCapture::Stop()
{
    m_thread.Stop();
    m_currentDevice = {};
}

void CTrafficCapture::CaptureThread(const PacketSource& source, const std::stop_token& stop) const
{
    source.ReadFrames([this, &stop](std::string_view frame) { OnPacket(frame, stop); }, stop);
}

void CTrafficCapture::OnPacket(std::string_view frame, const std::stop_token& stop) const
{
    for (std::string& url : DetectVideoUrls(frame))
        ReportUrl(std::move(url), stop);
}

void CTrafficCapture::ReportUrl(std::string url, const std::stop_token& stop) const
{
    m_notifyWindow.Send({m_notifyMessage, kCapturedUrl, std::move(url)}, stop);
}
