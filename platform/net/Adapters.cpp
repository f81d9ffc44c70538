#include "platform/net/Adapters.h"

#include "platform/core/Handle.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <resolv.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

std::uint32_t Ipv4Of(const sockaddr* address)
{
    return address ? reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr : 0;
}

// A further address may carry a label, as in "eth0:1".
Adapter& AdapterOf(std::vector<Adapter>& adapters, std::string_view label)
{
    const std::string name(label.substr(0, label.find(':')));
    const auto known = std::ranges::find(adapters, name, &Adapter::name);
    return known != adapters.end() ? *known : adapters.emplace_back(Adapter{name, if_nametoindex(name.c_str())});
}

void AddGateways(std::vector<Adapter>& adapters)
{
    std::ifstream routes("/proc/thread-self/net/route");
    for (std::string line; std::getline(routes, line);) {
        std::string name;
        std::uint32_t destination = 0;
        std::uint32_t gateway = 0;
        std::istringstream(line) >> name >> std::hex >> destination >> gateway;
        const auto adapter = std::ranges::find(adapters, name, &Adapter::name);
        if (adapter != adapters.end() && destination == INADDR_ANY && gateway != INADDR_ANY)
            adapter->gateways.push_back(gateway);
    }
}

} // namespace

std::vector<Adapter> ListAdapters()
{
    ifaddrs* first = nullptr;
    if (getifaddrs(&first) != 0)
        return {};
    const Handle<ifaddrs, freeifaddrs> owner(first);

    std::vector<Adapter> adapters;
    for (const ifaddrs* entry = first; entry; entry = entry->ifa_next) {
        Adapter& adapter = AdapterOf(adapters, entry->ifa_name);
        const int family = entry->ifa_addr ? entry->ifa_addr->sa_family : AF_UNSPEC;
        if (family == AF_PACKET)
            adapter.type = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr)->sll_hatype;
        else if (family == AF_INET && (entry->ifa_flags & IFF_UP) != 0)
            adapter.addresses.push_back({Ipv4Of(entry->ifa_addr), Ipv4Of(entry->ifa_netmask)});
    }
    AddGateways(adapters);
    return adapters;
}

std::vector<std::uint32_t> ListDnsServers()
{
    struct __res_state resolver {};
    if (res_ninit(&resolver) != 0)
        return {};
    const Handle<struct __res_state, res_nclose> owner(&resolver);

    std::vector<std::uint32_t> servers;
    for (int i = 0; i < resolver.nscount; ++i) {
        if (resolver.nsaddr_list[i].sin_family == AF_INET)
            servers.push_back(resolver.nsaddr_list[i].sin_addr.s_addr);
    }
    return servers;
}

bool BindToAdapter(int socket, std::uint32_t address)
{
    // Given the address alone, the system would send through whichever adapter has a route.
    for (const Adapter& adapter : ListAdapters()) {
        if (std::ranges::count(adapter.addresses, address, &AdapterAddress::address) > 0) {
            setsockopt(socket, SOL_SOCKET, SO_BINDTODEVICE, adapter.name.data(), adapter.name.size());
            break;
        }
    }
    const sockaddr_in place{AF_INET, 0, {address}};
    return bind(socket, reinterpret_cast<const sockaddr*>(&place), sizeof place) == 0;
}

std::string FormatAddress(std::uint32_t address)
{
    char text[INET_ADDRSTRLEN];
    return inet_ntop(AF_INET, &address, text, sizeof text);
}

} // namespace platform
