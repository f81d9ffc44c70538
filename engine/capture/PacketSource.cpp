#include "engine/capture/PacketSource.h"

#include <pcap/pcap.h>

#include <cstdio>

namespace {

constexpr int kSnapshotLength = 65536;
// The system holds frames back until this time is up, so it is the delay before an address is seen.
constexpr int kReadTimeoutMs = 50;
// Frames wait here while the thread is busy with a burst of them.
constexpr int kBufferBytes = 64 << 20;
constexpr int kAllFrames = -1;

int Activate(pcap_t* handle, bool promiscuous)
{
    pcap_set_snaplen(handle, kSnapshotLength);
    pcap_set_promisc(handle, promiscuous);
    pcap_set_timeout(handle, kReadTimeoutMs);
    pcap_set_buffer_size(handle, kBufferBytes);
    return pcap_activate(handle);
}

void ExplainFailure(const std::string& name, int status, const std::string& detail)
{
    std::fprintf(stderr, "Cannot capture on %s: %s (%s)\n", name.c_str(), pcap_statustostr(status), detail.c_str());
    if (status == PCAP_ERROR_PERM_DENIED)
        std::fputs("Start the suite with ./run, which grants the right to capture, and from then on with ./run or "
                   "through KestruneLauncher.\n",
                   stderr);
}

void HandOver(u_char* onFrame, const pcap_pkthdr* header, const u_char* bytes)
{
    const auto time = std::chrono::seconds(header->ts.tv_sec) + std::chrono::microseconds(header->ts.tv_usec);
    (*reinterpret_cast<std::function<void(const CapturedFrame&)>*>(onFrame))(
        {{reinterpret_cast<const char*>(bytes), header->caplen}, std::chrono::system_clock::time_point(time)});
}

} // namespace

PacketSource::PacketSource(pcap* handle) : m_handle(handle, pcap_close) {}

std::optional<PacketSource> PacketSource::OpenDevice(const std::string& name)
{
    // To the library an empty name means all devices.
    if (name.empty())
        return std::nullopt;

    int status = PCAP_ERROR;
    std::string detail;
    for (const bool promiscuous : {true, false}) {
        char error[PCAP_ERRBUF_SIZE] = "";
        pcap_t* handle = pcap_create(name.c_str(), error);
        if (!handle) {
            detail = error;
            break;
        }
        PacketSource source(handle);
        status = Activate(handle, promiscuous);
        // Positive results are warnings.
        if (status >= 0)
            return source;
        detail = pcap_geterr(handle);
    }
    ExplainFailure(name, status, detail);
    return std::nullopt;
}

std::optional<PacketSource> PacketSource::OpenFile(const std::string& path)
{
    char error[PCAP_ERRBUF_SIZE] = "";
    if (pcap_t* handle = pcap_open_offline(path.c_str(), error))
        return PacketSource(handle);
    ExplainFailure(path, PCAP_ERROR, error);
    return std::nullopt;
}

int PacketSource::LinkType() const
{
    return pcap_datalink(m_handle.get());
}

void PacketSource::ReadFrames(std::function<void(const CapturedFrame&)> onFrame, const std::stop_token& stop) const
{
    pcap_t* handle = m_handle.get();
    const std::stop_callback wake(stop, [handle] { pcap_breakloop(handle); });
    // Unlike pcap_next_ex, this hands the frames over where they lie in the system's buffer, without a copy.
    if (pcap_loop(handle, kAllFrames, HandOver, reinterpret_cast<u_char*>(&onFrame)) == PCAP_ERROR) {
        std::printf("Error reading the packets: %s\n", pcap_geterr(handle));
        std::fflush(stdout);
    }
}
