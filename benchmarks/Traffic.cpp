#include "benchmarks/Traffic.h"

#include "benchmarks/Measure.h"
#include "platform/core/Handle.h"
#include "platform/core/Text.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <net/ethernet.h>
#include <net/if.h>
#include <netinet/ip.h>
#include <netinet/tcp.h>
#include <netpacket/packet.h>
#include <pcap/pcap.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <thread>

namespace bench {
namespace {

using namespace std::chrono_literals;
using support::NetworkNamespace;

constexpr std::size_t kFrames = 280'000;
constexpr std::size_t kSegmentBytes = 1460;
constexpr auto kWarmUp = 500ms;
constexpr auto kPlantingTime = 3s;

template <typename Header>
std::string BytesOf(const Header& header)
{
    return {reinterpret_cast<const char*>(&header), sizeof header};
}

// Addressed to a third machine, so that the receiving system does not answer it.
std::string Frame(std::string_view payload)
{
    const ether_header link{{2, 0, 0, 0, 0, 1}, {2, 0, 0, 0, 0, 2}, htons(ETHERTYPE_IP)};
    iphdr ip{};
    ip.version = IPVERSION;
    ip.ihl = sizeof ip / 4;
    ip.tot_len = htons(sizeof ip + sizeof(tcphdr) + payload.size());
    ip.ttl = IPDEFTTL;
    ip.protocol = IPPROTO_TCP;
    tcphdr tcp{};
    tcp.doff = sizeof tcp / 4;
    tcp.ack = 1;
    return (BytesOf(link) + BytesOf(ip) + BytesOf(tcp)).append(payload);
}

std::string Request(std::string_view url)
{
    url.remove_prefix(std::string_view("http://").size());
    const std::size_t slash = url.find('/');
    return "GET " + std::string(url.substr(slash)) + " HTTP/1.1\r\nHost: " + std::string(url.substr(0, slash)) +
           "\r\nUser-Agent: Mozilla/5.0 (X11; Linux x86_64)\r\nAccept: */*\r\nAccept-Encoding: gzip, deflate\r\n"
           "Referer: http://www.example.com/watch?page=2\r\nConnection: keep-alive\r\n\r\n";
}

std::string PageText(std::mt19937& random)
{
    std::string text;
    while (text.size() < kSegmentBytes)
        text += platform::Format("<div class=\"video\"><a href=\"http://www.example.com/watch?v=%lu\">The film of the "
                                 "week, and what our readers have to say about it</a></div>\r\n",
                                 random());
    return text.substr(0, kSegmentBytes);
}

std::string OrdinaryPayload(std::mt19937& random)
{
    const std::size_t percentile = random() % 100;
    if (percentile < 60)
        return support::RandomBytes(kSegmentBytes, random());
    if (percentile < 70)
        return PageText(random);
    if (percentile < 72)
        return Request(platform::Format("http://www.example.com/images/%lu.png", random()));
    return {};
}

} // namespace

void WriteCaptureFile(const std::string& path, const std::vector<std::string>& urls)
{
    const platform::Handle<pcap_t, pcap_close> format(pcap_open_dead(DLT_EN10MB, ETHER_MAX_LEN));
    const platform::Handle<pcap_dumper_t, pcap_dump_close> file(pcap_dump_open(format.get(), path.c_str()));
    if (!file)
        throw std::runtime_error(pcap_geterr(format.get()));

    std::mt19937 random(1);
    for (std::size_t number = 0, planted = 0; number < kFrames; ++number) {
        const bool due = planted * kFrames < number * urls.size();
        const std::string frame = Frame(due ? Request(urls[planted++]) : OrdinaryPayload(random));
        const auto size = static_cast<bpf_u_int32>(frame.size());
        const pcap_pkthdr header{{}, size, size};
        pcap_dump(reinterpret_cast<u_char*>(file.get()), &header, reinterpret_cast<const u_char*>(frame.data()));
    }
}

Moments ReplayAndPlant(const NetworkNamespace& network, const std::string& path, const std::vector<std::string>& urls)
{
    return network.OnServerSide([&] {
        const platform::UniqueFd socket(::socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, 0));
        const sockaddr_ll adapter{AF_PACKET, 0, static_cast<int>(if_nametoindex(NetworkNamespace::kServerAdapter))};
        support::ChildProcess replay(
            {"tcpreplay", "--mbps=1000", "--loop=2", "--intf1", NetworkNamespace::kServerAdapter, path});

        Moments planted;
        auto due = std::chrono::steady_clock::now() + kWarmUp;
        for (const std::string& url : urls) {
            std::this_thread::sleep_until(due += std::chrono::microseconds(kPlantingTime) / urls.size());
            const std::string frame = Frame(Request(url));
            planted[url] = std::chrono::steady_clock::now();
            sendto(socket.Get(), frame.data(), frame.size(), 0, reinterpret_cast<const sockaddr*>(&adapter),
                   sizeof adapter);
        }
        if (!replay.IsRunning() || replay.Wait() != 0)
            throw std::runtime_error("the replay failed or ended early: " + replay.Output());

        const std::string output = replay.Output();
        const std::size_t rate = output.find("Rated: ");
        std::cout << "tcpreplay " << output.substr(rate, output.find('\n', rate) - rate) << std::endl;
        return planted;
    });
}

void PrintDelays(std::string_view what, const Moments& planted, const Moments& seen)
{
    std::vector<double> delays;
    for (const auto& [url, moment] : planted) {
        if (const auto found = seen.find(url); found != seen.end())
            delays.push_back(std::chrono::duration<double, std::milli>(found->second - moment).count());
    }
    std::cout << what << ": " << delays.size() << " of " << planted.size() << " addresses";
    if (!delays.empty())
        std::cout << platform::Format(", median %.1f ms, longest %.1f ms", Median(delays), std::ranges::max(delays));
    std::cout << std::endl;
}

} // namespace bench
