#pragma once

#include "platform/net/OwnConnections.h"

#include <optional>
#include <string_view>

// What a captured frame of a TCP segment tells of its connection.
struct TcpFrame {
    // The sender is the local end.
    platform::TcpEnds ends;
    // The first frame of a new connection, a SYN without ACK.
    bool opensConnection = false;
};

// None for a frame of any other protocol. The link type is libpcap's: Ethernet, Linux's cooked capture of the "any"
// device, raw IP of a tunnel, or BSD's loopback.
std::optional<TcpFrame> ReadTcpFrame(std::string_view frame, int linkType);
