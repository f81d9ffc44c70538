#include "tests/support/ScriptedServer.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <stdexcept>

namespace support {

std::string ScriptedServer::Connection::Read(std::size_t count)
{
    std::string bytes;
    while (bytes.size() < count && AppendByte(bytes)) {
    }
    return bytes;
}

std::string ScriptedServer::Connection::ReadUntil(std::string_view end)
{
    std::string bytes;
    while (!bytes.ends_with(end) && AppendByte(bytes)) {
    }
    return bytes;
}

bool ScriptedServer::Connection::Write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t count = TEMP_FAILURE_RETRY(send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL));
        if (count < 0)
            return false;
        bytes.remove_prefix(count);
    }
    return true;
}

bool ScriptedServer::Connection::WriteUrgent(char byte)
{
    return TEMP_FAILURE_RETRY(send(m_socket, &byte, 1, MSG_OOB | MSG_NOSIGNAL)) == 1;
}

void ScriptedServer::Connection::Hold()
{
    Read(std::string::npos);
}

bool ScriptedServer::Connection::AppendByte(std::string& bytes)
{
    char byte = 0;
    if (TEMP_FAILURE_RETRY(recv(m_socket, &byte, 1, 0)) != 1)
        return false;
    bytes += byte;
    const std::lock_guard lock(m_server.m_mutex);
    m_server.m_received[m_number] += byte;
    return true;
}

ScriptedServer::Script ScriptedServer::Replies(std::vector<std::string> replies, bool keepAlive)
{
    if (!keepAlive) {
        return [replies = std::move(replies)](Connection& client) {
            client.ReadRequest();
            client.Write(replies.at(std::min(client.Number(), replies.size() - 1)));
        };
    }
    // One connection may carry several requests, so the replies go by the count of requests.
    auto requests = std::make_shared<std::atomic<std::size_t>>(0);
    return [replies = std::move(replies), requests](Connection& client) {
        while (!client.ReadRequest().empty())
            client.Write(replies.at(std::min(requests->fetch_add(1), replies.size() - 1)));
    };
}

ScriptedServer::ScriptedServer(Script script, std::string address, std::uint16_t port)
    : m_script(std::move(script)), m_address(std::move(address)),
      m_listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    sockaddr_in place{AF_INET, htons(port), {inet_addr(m_address.c_str())}};
    auto* const name = reinterpret_cast<sockaddr*>(&place);
    socklen_t size = sizeof place;
    const int on = 1;
    setsockopt(m_listener.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(m_listener.Get(), name, size) != 0 || listen(m_listener.Get(), SOMAXCONN) != 0 ||
        getsockname(m_listener.Get(), name, &size) != 0)
        throw std::runtime_error("cannot listen on " + m_address);
    m_port = ntohs(place.sin_port);
    m_acceptor = std::jthread([this](std::stop_token stop) { Accept(stop); });
}

std::string ScriptedServer::Url(std::string_view path) const
{
    return "http://" + m_address + ":" + std::to_string(m_port) + std::string(path);
}

std::vector<std::string> ScriptedServer::Received() const
{
    const std::lock_guard lock(m_mutex);
    return m_received;
}

void ScriptedServer::Accept(const std::stop_token& stop)
{
    const std::stop_callback endAccepting(stop, [this] { shutdown(m_listener.Get(), SHUT_RDWR); });
    std::vector<std::jthread> threads;
    while (!stop.stop_requested()) {
        platform::UniqueFd socket(accept4(m_listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!socket)
            continue;
        const std::lock_guard lock(m_mutex);
        m_received.emplace_back();
        threads.emplace_back([this, stop, socket = std::move(socket), number = threads.size()] {
            const std::stop_callback endWaits(stop, [&socket] { shutdown(socket.Get(), SHUT_RDWR); });
            Connection connection(*this, socket.Get(), number);
            m_script(connection);
        });
    }
}

std::string HttpReply(std::string_view status, std::string_view body, std::string_view fields)
{
    return "HTTP/1.1 " + std::string(status) + "\r\n" + std::string(fields) +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

std::string Compressed(std::string_view bytes, bool gzip)
{
    constexpr int kGzipHeader = 16;
    constexpr int kMemoryLevel = 8;
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, MAX_WBITS + (gzip ? kGzipHeader : 0), kMemoryLevel,
                 Z_DEFAULT_STRATEGY);
    std::string compressed(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
    stream.avail_out = static_cast<uInt>(compressed.size());
    deflate(&stream, Z_FINISH);
    compressed.resize(stream.total_out);
    deflateEnd(&stream);
    return compressed;
}

} // namespace support
