#include "engine/capture/FrameEnds.h"

#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <pcap/pcap.h>

namespace {

using Bytes = std::string;

constexpr std::uint16_t kFrom = 40000;
constexpr std::uint16_t kTo = 80;

Bytes Tcp(std::uint8_t flags)
{
    Bytes segment(20, '\0');
    segment[0] = static_cast<char>(kFrom >> 8);
    segment[1] = static_cast<char>(kFrom & 0xff);
    segment[3] = static_cast<char>(kTo);
    segment[12] = 0x50;
    segment[13] = static_cast<char>(flags);
    return segment + "GET /a.flv";
}

Bytes Ipv4(std::uint8_t protocol, std::uint8_t flags)
{
    Bytes header(20, '\0');
    header[0] = 0x45;
    header[9] = static_cast<char>(protocol);
    const std::uint32_t from = inet_addr("192.0.2.1");
    const std::uint32_t to = inet_addr("192.0.2.2");
    header.replace(12, 4, reinterpret_cast<const char*>(&from), 4);
    header.replace(16, 4, reinterpret_cast<const char*>(&to), 4);
    return header + Tcp(flags);
}

Bytes Ipv6(std::uint8_t flags)
{
    Bytes header(40, '\0');
    header[0] = 0x60;
    header[6] = 6;
    header[23] = 1;
    header[39] = 2;
    return header + Tcp(flags);
}

Bytes Ethernet(std::uint16_t type, const Bytes& packet, bool tagged = false)
{
    Bytes frame(12, '\x11');
    if (tagged)
        frame += Bytes("\x81\x00\x00\x05", 4);
    return frame + static_cast<char>(type >> 8) + static_cast<char>(type & 0xff) + packet;
}

struct FrameCase {
    const char* what;
    int linkType;
    Bytes frame;
    bool ipv6 = false;
};

TEST(FrameEnds, EveryLinkTypeOfACaptureDeviceGivesTheEndsOfItsSegments)
{
    const Bytes v4 = Ipv4(6, 0x18);
    const FrameCase cases[] = {
        {"Ethernet", DLT_EN10MB, Ethernet(0x0800, v4)},
        {"VLAN", DLT_EN10MB, Ethernet(0x0800, v4, true)},
        {"Ethernet IPv6", DLT_EN10MB, Ethernet(0x86dd, Ipv6(0x18)), true},
        {"any", DLT_LINUX_SLL, Bytes(14, '\0') + Bytes("\x08\x00", 2) + v4},
        {"any, second version", DLT_LINUX_SLL2, Bytes("\x08\x00", 2) + Bytes(18, '\0') + v4},
        {"tunnel", DLT_RAW, v4},
        {"tunnel IPv6", DLT_RAW, Ipv6(0x18), true},
        {"BSD loopback", DLT_NULL, Bytes("\x02\x00\x00\x00", 4) + v4},
        {"BSD loopback in network order", DLT_LOOP, Bytes("\x00\x00\x00\x02", 4) + v4},
    };
    platform::TcpEnds expected{platform::MapIpv4(inet_addr("192.0.2.1")), kFrom,
                               platform::MapIpv4(inet_addr("192.0.2.2")), kTo};
    for (const FrameCase& test : cases) {
        const std::optional<TcpFrame> tcp = ReadTcpFrame(test.frame, test.linkType);
        ASSERT_TRUE(tcp) << test.what;
        if (test.ipv6) {
            EXPECT_EQ(tcp->ends.localAddress.back(), 1) << test.what;
            EXPECT_EQ(tcp->ends.remoteAddress.back(), 2) << test.what;
            EXPECT_EQ(tcp->ends.localPort, kFrom) << test.what;
        } else {
            EXPECT_EQ(tcp->ends, expected) << test.what;
        }
        EXPECT_FALSE(tcp->opensConnection) << test.what;
    }
}

TEST(FrameEnds, OnlyASynWithoutAckOpensAndOtherFramesGiveNone)
{
    EXPECT_TRUE(ReadTcpFrame(Ipv4(6, 0x02), DLT_RAW)->opensConnection);
    EXPECT_FALSE(ReadTcpFrame(Ipv4(6, 0x12), DLT_RAW)->opensConnection);

    const Bytes v4 = Ipv4(6, 0x18);
    Bytes fragment = v4;
    fragment[7] = 1;
    for (const auto& [frame, linkType] : std::vector<std::pair<Bytes, int>>{{Ipv4(17, 0), DLT_RAW},
                                                                            {fragment, DLT_RAW},
                                                                            {v4.substr(0, 30), DLT_RAW},
                                                                            {Ethernet(0x0806, v4), DLT_EN10MB},
                                                                            {"\x45", DLT_RAW},
                                                                            {"", DLT_EN10MB},
                                                                            {v4, DLT_IEEE802_11}})
        EXPECT_FALSE(ReadTcpFrame(frame, linkType)) << frame.size();
}

} // namespace
