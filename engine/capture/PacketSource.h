#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

struct pcap;

// The frames of a capture device or a capture file. Failures are explained on the standard streams.
class PacketSource {
public:
    // In promiscuous mode where the device allows it.
    static std::optional<PacketSource> OpenDevice(const std::string& name);
    static std::optional<PacketSource> OpenFile(const std::string& path);

    // Hands over every frame until a stop, a read error or the end of the file.
    void ReadFrames(std::function<void(std::string_view)> onFrame, const std::stop_token& stop) const;

private:
    explicit PacketSource(pcap* handle);

    std::shared_ptr<pcap> m_handle;
};
