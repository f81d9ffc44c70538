#include "engine/capture/FrameEnds.h"

#include <pcap/pcap.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

constexpr std::uint16_t kIpv4Type = 0x0800;
constexpr std::uint16_t kIpv6Type = 0x86dd;
constexpr std::uint16_t kVlanType = 0x8100;
constexpr std::uint16_t kQinQType = 0x88a8;
constexpr std::size_t kEthernetHeader = 14;
constexpr std::size_t kVlanTag = 4;
constexpr std::size_t kCookedHeader = 16;
constexpr std::size_t kCookedHeader2 = 20;
constexpr std::size_t kLoopbackHeader = 4;
constexpr std::size_t kIpv4MinHeader = 20;
constexpr std::size_t kIpv6Header = 40;
constexpr std::size_t kTcpMinHeader = 14;
constexpr std::uint8_t kTcpProtocol = 6;
constexpr std::uint8_t kSyn = 0x02;
constexpr std::uint8_t kAck = 0x10;
// Sockets of the BSDs give their own numbers to IPv6.
constexpr std::uint32_t kBsdInet6[] = {24, 28, 30};
constexpr std::uint32_t kBsdInet = 2;

std::uint16_t Read16(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) << 8 |
                                      static_cast<std::uint8_t>(bytes[at + 1]));
}

std::uint8_t Byte(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint8_t>(bytes[at]);
}

// The packet after the link layer's header, and its protocol's Ethernet type; none for a frame of another kind.
std::optional<std::pair<std::string_view, std::uint16_t>> NetworkPacket(std::string_view frame, int linkType)
{
    std::size_t header = 0;
    std::uint16_t type = 0;
    switch (linkType) {
    case DLT_EN10MB:
        if (frame.size() < kEthernetHeader)
            return std::nullopt;
        header = kEthernetHeader;
        type = Read16(frame, header - 2);
        while ((type == kVlanType || type == kQinQType) && frame.size() >= header + kVlanTag) {
            type = Read16(frame, header + 2);
            header += kVlanTag;
        }
        break;
    case DLT_LINUX_SLL:
        if (frame.size() < kCookedHeader)
            return std::nullopt;
        header = kCookedHeader;
        type = Read16(frame, header - 2);
        break;
    case DLT_LINUX_SLL2:
        if (frame.size() < kCookedHeader2)
            return std::nullopt;
        header = kCookedHeader2;
        type = Read16(frame, 0);
        break;
    case DLT_NULL:
    case DLT_LOOP: {
        if (frame.size() < kLoopbackHeader)
            return std::nullopt;
        std::uint32_t family = 0;
        std::memcpy(&family, frame.data(), sizeof family);
        // DLT_NULL writes it in the capturing machine's order, DLT_LOOP in the network's; one of the two halves is 0.
        family = family > 0xffff ? __builtin_bswap32(family) : family;
        header = kLoopbackHeader;
        type = family == kBsdInet                                            ? kIpv4Type
               : std::ranges::find(kBsdInet6, family) != std::end(kBsdInet6) ? kIpv6Type
                                                                             : 0;
        break;
    }
    case DLT_RAW:
    case DLT_IPV4:
    case DLT_IPV6:
        if (frame.empty())
            return std::nullopt;
        type = Byte(frame, 0) >> 4 == 4 ? kIpv4Type : Byte(frame, 0) >> 4 == 6 ? kIpv6Type : 0;
        break;
    default:
        return std::nullopt;
    }
    return std::pair(frame.substr(header), type);
}

// The TCP segment, and the ends' addresses.
struct Segment {
    std::string_view bytes;
    platform::TcpEnds ends;
};

std::optional<Segment> TcpSegment(std::string_view packet, std::uint16_t type)
{
    Segment segment;
    if (type == kIpv4Type) {
        if (packet.size() < kIpv4MinHeader || Byte(packet, 0) >> 4 != 4 || Byte(packet, 9) != kTcpProtocol)
            return std::nullopt;
        // Only a first fragment begins with the TCP header.
        if ((Read16(packet, 6) & 0x1fff) != 0)
            return std::nullopt;
        const std::size_t header = (Byte(packet, 0) & 0x0f) * 4u;
        std::uint32_t source = 0;
        std::uint32_t destination = 0;
        std::memcpy(&source, &packet[12], sizeof source);
        std::memcpy(&destination, &packet[16], sizeof destination);
        segment.ends.localAddress = platform::MapIpv4(source);
        segment.ends.remoteAddress = platform::MapIpv4(destination);
        segment.bytes = packet.size() >= header ? packet.substr(header) : std::string_view();
    } else if (type == kIpv6Type) {
        // A packet with extension headers is taken for another protocol; TCP does not need them.
        if (packet.size() < kIpv6Header || Byte(packet, 0) >> 4 != 6 || Byte(packet, 6) != kTcpProtocol)
            return std::nullopt;
        std::memcpy(segment.ends.localAddress.data(), &packet[8], segment.ends.localAddress.size());
        std::memcpy(segment.ends.remoteAddress.data(), &packet[24], segment.ends.remoteAddress.size());
        segment.bytes = packet.substr(kIpv6Header);
    } else {
        return std::nullopt;
    }
    if (segment.bytes.size() < kTcpMinHeader)
        return std::nullopt;
    return segment;
}

} // namespace

std::optional<TcpFrame> ReadTcpFrame(std::string_view frame, int linkType)
{
    const auto packet = NetworkPacket(frame, linkType);
    if (!packet)
        return std::nullopt;
    std::optional<Segment> segment = TcpSegment(packet->first, packet->second);
    if (!segment)
        return std::nullopt;
    segment->ends.localPort = Read16(segment->bytes, 0);
    segment->ends.remotePort = Read16(segment->bytes, 2);
    const std::uint8_t flags = Byte(segment->bytes, 13);
    return TcpFrame{segment->ends, (flags & (kSyn | kAck)) == kSyn};
}
