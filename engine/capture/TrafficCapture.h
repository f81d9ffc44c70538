#pragma once

#include "engine/capture/AdapterInfo.h"
#include "platform/core/Messages.h"
#include "platform/core/Worker.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PacketSource;
struct CapturedFrame;

struct CaptureDevice {
    int index = 0;
    std::string name;
    // What the user is shown, and what is saved as the adapter setting.
    std::string description;
    // IPv4 in network byte order; 0 is none.
    std::uint32_t address = 0;

    bool operator==(const CaptureDevice&) const = default;
};

// The `code` of a message that reports an address, which is a std::string in its `data`.
inline constexpr std::int64_t kCapturedUrl = 1;

// Watches one device, on a thread of its own, and sends each video address in its traffic to a window, one at a time.
// Frames are read on while the window deals with an address, and the program's own connections give none; nor does an
// address that leads to this machine or its link, except on the loopback device. It is used on one thread, though
// others may read the device list between Init and Cleanup.
class CTrafficCapture {
public:
    // Lists the devices that can carry web traffic: the network adapters, and "any", which stands for all of them.
    bool Init(platform::MessageTarget window, platform::MessageId message);
    void Cleanup();
    // Lists the devices anew, as adapters come, go and get their addresses; a capture goes on. No other thread may read
    // the list meanwhile. False, and nothing done, while not initialised.
    bool Refresh();

    // -1 while not initialised.
    int GetDeviceCount() const { return m_initialised ? static_cast<int>(m_devices.size()) : -1; }
    std::optional<CaptureDevice> GetDevice(int index) const;
    std::optional<CaptureDevice> FindDevice(std::string_view description) const;
    // The devices with an IPv4 address, in the order in which to fall back on them: loopback last.
    std::vector<CaptureDevice> GetFallbackDevices() const;
    // Empty while none is captured.
    const CaptureDevice& GetCurrentDevice() const { return m_currentDevice; }
    // False once the capture has ended, also when it did so by itself, as it does when its device goes away.
    bool IsRunning() const { return m_thread.IsRunning(); }

    // Ends an earlier capture first. False when the device cannot be opened; standard error then says why.
    bool Start(const CaptureDevice& device);
    // Does not wait for the window to finish with an address. Those that wait are reported after the next Start.
    void Stop();

    // How many addresses may wait for the window; further ones are dropped.
    static constexpr std::size_t kMaxWaitingUrls = 4096;

private:
    // The addresses that wait for the window, in the order of their frames, each once.
    class UrlQueue {
    public:
        // Standard error tells when it is full, once until the window has taken all that waited.
        void Push(std::string url);
        // None at a stop.
        std::optional<std::string> Pop(const std::stop_token& stop);
        void Clear();

    private:
        std::mutex m_mutex;
        std::condition_variable_any m_arrived;
        std::deque<std::string> m_urls;
        bool m_dropping = false;
    };

    bool Load();
    bool LoadAdapters();
    bool LoadDevices();
    bool MatchAdapter(CaptureDevice& device) const;

    void CaptureThread(const PacketSource& source, const std::stop_token& stop);
    void OnPacket(const CapturedFrame& frame, int linkType);
    void ReportThread(const std::stop_token& stop);
    void ReportUrl(std::string url, const std::stop_token& stop) const;

    CaptureDevice m_currentDevice;
    // Set while the device is not the loopback one, with the names that the hosts file gives this machine.
    bool m_guardsLocalHosts = false;
    std::vector<std::string> m_localNames;
    platform::MessageTarget m_notifyWindow;
    platform::MessageId m_notifyMessage = 0;
    std::vector<CAdapterInfo> m_adapters;
    std::vector<CaptureDevice> m_devices;
    bool m_initialised = false;
    UrlQueue m_waiting;
    // Last, so that the threads end before the members that they use, the capture before the reports.
    platform::Worker m_reporter;
    platform::Worker m_thread;
};
