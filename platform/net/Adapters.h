#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Addresses are IPv4, in network byte order.
namespace platform {

struct AdapterAddress {
    std::uint32_t address = 0;
    std::uint32_t mask = 0;
};

struct Adapter {
    std::string name;
    std::uint32_t index = 0;
    // The kind of link, an ARPHRD_ number.
    std::uint32_t type = 0;
    // None while the adapter is switched off, whatever it is configured with.
    std::vector<AdapterAddress> addresses;
    std::vector<std::uint32_t> gateways;
};

// The network interfaces, loopback included; empty on failure.
std::vector<Adapter> ListAdapters();

// The machine's name servers, which all adapters share.
std::vector<std::uint32_t> ListDnsServers();

// Makes a socket send from this address and through its adapter. False when the address is not this machine's.
bool BindToAdapter(int socket, std::uint32_t address);

std::string FormatAddress(std::uint32_t address);

} // namespace platform
