#pragma once

#include "platform/core/UniqueFd.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace support {

// A TCP server for what no real one would say. It runs a script on a thread for each connection, closes the connection
// when the script returns, and records what the scripts read.
class ScriptedServer {
public:
    // Every wait ends when the client goes or the server is destroyed; a read then gives what has come.
    class Connection {
    public:
        // Connections are numbered from 0 in the order of their arrival.
        std::size_t Number() const { return m_number; }

        std::string Read(std::size_t count);
        // Includes `end`.
        std::string ReadUntil(std::string_view end);
        std::string ReadRequest() { return ReadUntil("\r\n\r\n"); }
        bool Write(std::string_view bytes);
        // One byte of TCP urgent data, which marks its place in the stream.
        bool WriteUrgent(char byte);
        // Keeps the connection open and silent for as long as the client stays.
        void Hold();

    private:
        friend class ScriptedServer;
        Connection(ScriptedServer& server, int socket, std::size_t number)
            : m_server(server), m_socket(socket), m_number(number)
        {}
        bool AppendByte(std::string& bytes);

        ScriptedServer& m_server;
        int m_socket;
        std::size_t m_number;
    };

    using Script = std::function<void(Connection&)>;

    // Reads an HTTP request and sends the reply of the connection's number; the last one answers all later requests.
    // With keepAlive a connection stays open for further requests, which get the replies in the order of their arrival.
    static Script Replies(std::vector<std::string> replies, bool keepAlive = false);

    // Port 0 is any free one.
    explicit ScriptedServer(Script script, std::string address = "127.0.0.1", std::uint16_t port = 0);

    std::uint16_t Port() const { return m_port; }
    // The path begins with '/'.
    std::string Url(std::string_view path) const;
    // The bytes read so far, an entry for each connection.
    std::vector<std::string> Received() const;

private:
    void Accept(const std::stop_token& stop);

    const Script m_script;
    const std::string m_address;
    platform::UniqueFd m_listener;
    std::uint16_t m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_received;
    std::jthread m_acceptor;
};

// "HTTP/1.1 <status>", the further fields (each ended by CR LF), the body's Content-Length, and the body.
std::string HttpReply(std::string_view status, std::string_view body = {}, std::string_view fields = {});
// A body in gzip, or else in the zlib form that "deflate" names.
std::string Compressed(std::string_view bytes, bool gzip = true);

} // namespace support
