#include "platform/net/LocalHost.h"

#include "platform/core/Files.h"
#include "platform/core/Text.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>

namespace platform {
namespace {

// The names that resolvers give this machine without asking anyone, with the names under them.
constexpr std::string_view kLocalNames[] = {"localhost", "localhost.localdomain"};

// Whether one of this machine's adapters, whichever, holds the address as it stands now: an in_addr or an in6_addr.
template <typename Address>
bool IsAdapterAddress(const Address& address)
{
    constexpr bool kIpv4 = std::is_same_v<Address, in_addr>;
    ifaddrs* first = nullptr;
    if (getifaddrs(&first) != 0)
        return false;
    const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> list(first, freeifaddrs);
    for (const ifaddrs* entry = first; entry != nullptr; entry = entry->ifa_next) {
        const sockaddr* held = entry->ifa_addr;
        if (held == nullptr || held->sa_family != (kIpv4 ? AF_INET : AF_INET6))
            continue;
        const void* bytes = kIpv4 ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(held)->sin_addr)
                                  : &reinterpret_cast<const sockaddr_in6*>(held)->sin6_addr;
        if (std::memcmp(bytes, &address, sizeof address) == 0)
            return true;
    }
    return false;
}

// In host order.
bool IsLocalIpv4(std::uint32_t address)
{
    constexpr std::uint32_t kLinkLocal = 0xA9FE;
    const std::uint32_t network = address >> IN_CLASSA_NSHIFT;
    return network == IN_LOOPBACKNET || network == 0 || address >> 16 == kLinkLocal ||
           IsAdapterAddress(in_addr{htonl(address)});
}

bool IsLocalIpv6(const in6_addr& address)
{
    // An IPv4 address written as IPv6 reaches what the IPv4 one does; "::" and "::1" are among these too.
    constexpr std::array<std::uint8_t, 12> kZeros{};
    constexpr std::array<std::uint8_t, 12> kMapped{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    const std::uint8_t* bytes = address.s6_addr;
    const auto startsWith = [bytes](const auto& prefix) {
        return std::memcmp(bytes, prefix.data(), prefix.size()) == 0;
    };
    if (startsWith(kZeros) || startsWith(kMapped)) {
        std::uint32_t ipv4 = 0;
        std::memcpy(&ipv4, bytes + kZeros.size(), sizeof ipv4);
        return IsLocalIpv4(ntohl(ipv4));
    }
    return IN6_IS_ADDR_LINKLOCAL(&address) || IsAdapterAddress(address);
}

// Whether an address, as the resolvers read it, is a local one; none when the text is a name.
std::optional<bool> IsLocalAddress(std::string host)
{
    if (host.starts_with('['))
        host = host.substr(1, host.find(']') - 1);
    if (host.find(':') != std::string::npos) {
        // The interface that a link-local address names.
        host = host.substr(0, host.find('%'));
        in6_addr address{};
        return inet_pton(AF_INET6, host.c_str(), &address) == 1 && IsLocalIpv6(address);
    }
    // Takes the forms that the system's resolver takes for IPv4: "127.1", "0x7f.0.0.1", "017700000001", "2130706433".
    in_addr address{};
    if (inet_aton(host.c_str(), &address) != 0)
        return IsLocalIpv4(ntohl(address.s_addr));
    return std::nullopt;
}

std::vector<std::string_view> Words(std::string_view line)
{
    constexpr std::string_view kBlanks = " \t\r";
    std::vector<std::string_view> words;
    for (std::size_t begin = line.find_first_not_of(kBlanks); begin != std::string_view::npos;) {
        const std::size_t end = line.find_first_of(kBlanks, begin);
        words.push_back(line.substr(begin, end - begin));
        begin = line.find_first_not_of(kBlanks, end);
    }
    return words;
}

int HexDigit(char c)
{
    if (IsDigit(c))
        return c - '0';
    const char lower = ToLower(c);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

std::string PercentDecoded(std::string_view text)
{
    std::string decoded;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const int high = at + 2 < text.size() && text[at] == '%' ? HexDigit(text[at + 1]) : -1;
        const int low = high >= 0 ? HexDigit(text[at + 2]) : -1;
        if (low >= 0) {
            decoded.push_back(static_cast<char>(high * 16 + low));
            at += 2;
        } else {
            decoded.push_back(text[at]);
        }
    }
    return decoded;
}

// The host as a client would connect to it, in lower case and without the dots that may end a name. Clients differ on
// whether a backslash ends the authority, so `ends` says where it ends.
std::string HostOf(std::string_view url, std::string_view ends)
{
    if (const std::size_t scheme = url.find("://"); scheme != std::string_view::npos)
        url.remove_prefix(scheme + 3);
    std::string_view authority = url.substr(0, url.find_first_of(ends));
    // What comes before an '@' is a login, whoever reads it.
    authority.remove_prefix(authority.rfind('@') + 1);
    const std::size_t port =
        authority.starts_with('[') ? authority.find(':', authority.find(']')) : authority.find(':');
    std::string host = ToLower(PercentDecoded(authority.substr(0, port)));
    while (host.ends_with('.'))
        host.pop_back();
    return host;
}

bool IsLocalName(std::string_view name)
{
    return std::ranges::any_of(kLocalNames, [name](std::string_view local) {
        return name == local || (name.ends_with(local) && name[name.size() - local.size() - 1] == '.');
    });
}

bool IsLocalHost(const std::string& host, const std::vector<std::string>& localNames)
{
    if (const std::optional<bool> local = IsLocalAddress(host))
        return *local;
    const bool otherScript = std::ranges::any_of(host, [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
    return host.empty() || otherScript || IsLocalName(host) || std::ranges::find(localNames, host) != localNames.end();
}

} // namespace

bool NamesLocalHost(std::string_view url, const std::vector<std::string>& localNames)
{
    // Browsers end it at a backslash, where curl takes the backslash into a login before an '@'.
    return IsLocalHost(HostOf(url, "/?#\\"), localNames) || IsLocalHost(HostOf(url, "/?#"), localNames);
}

std::vector<std::string> LocalNamesIn(std::string_view hostsFile)
{
    std::vector<std::string> names;
    for (const std::string_view line : Split(hostsFile, "\n")) {
        const std::vector<std::string_view> words = Words(line.substr(0, line.find('#')));
        if (words.empty() || !IsLocalAddress(std::string(words.front())).value_or(false))
            continue;
        for (const std::string_view name : std::span(words).subspan(1))
            names.push_back(ToLower(name));
    }
    return names;
}

std::vector<std::string> LocalNames()
{
    std::vector<std::string> names = LocalNamesIn(ReadFile("/etc/hosts").value_or(""));
    // The resolver may give the machine's own name its addresses, or a loopback one, whatever the hosts file says.
    std::array<char, HOST_NAME_MAX + 1> own{};
    if (gethostname(own.data(), own.size() - 1) == 0 && own.front() != '\0')
        names.push_back(ToLower(own.data()));
    return names;
}

bool IsRedirectToLocalHost(std::string_view from, std::string_view to)
{
    const std::vector<std::string> names = LocalNames();
    return NamesLocalHost(to, names) && !NamesLocalHost(from, names);
}

} // namespace platform
