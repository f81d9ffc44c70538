#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

struct pcap;

struct CapturedFrame {
    std::string_view bytes;
    // When the system captured it.
    std::chrono::system_clock::time_point time;
};

// The frames of a capture device or a capture file. Failures are explained on the standard streams.
class PacketSource {
public:
    // In promiscuous mode where the device allows it.
    static std::optional<PacketSource> OpenDevice(const std::string& name);
    static std::optional<PacketSource> OpenFile(const std::string& path);

    // Hands over every frame until a stop, a read error or the end of the file.
    void ReadFrames(std::function<void(const CapturedFrame&)> onFrame, const std::stop_token& stop) const;
    // libpcap's type of the frames' link-layer header.
    int LinkType() const;

private:
    explicit PacketSource(pcap* handle);

    std::shared_ptr<pcap> m_handle;
};
