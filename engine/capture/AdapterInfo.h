#pragma once

#include "platform/net/Adapters.h"

#include <cstdint>
#include <string>
#include <vector>

// The configuration of one network adapter. Addresses are IPv4, in dotted form.
class CAdapterInfo {
public:
    // True when the list of DNS servers was read.
    bool Setup(const platform::Adapter& adapter);

    std::string GetName() const { return m_adapter.name; }
    // The system gives adapters no description but their name.
    std::string GetDescription() const { return m_adapter.name; }
    // Empty beyond the last entry. An adapter without an address has the one entry "0.0.0.0".
    std::string GetIpAddress(std::size_t n) const;

private:
    platform::Adapter m_adapter;
    std::vector<std::uint32_t> m_dnsServers;
};

// All adapters of the machine; empty on failure.
std::vector<CAdapterInfo> EnumAdapterInfo();
