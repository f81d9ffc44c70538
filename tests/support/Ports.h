#pragma once

#include "platform/core/UniqueFd.h"

#include <cstdint>
#include <string>

namespace support {

// A TCP port that no other test is given while this object lives. It lies below the range from which the system
// takes ports for outgoing connections.
class ReservedPort {
public:
    ReservedPort();

    std::uint16_t Number() const { return m_number; }

private:
    platform::UniqueFd m_claim;
    std::uint16_t m_number = 0;
};

// Waits until a server accepts connections.
void AwaitListener(const std::string& address, std::uint16_t port);

} // namespace support
