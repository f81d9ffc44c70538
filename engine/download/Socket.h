#pragma once

#include "platform/core/UniqueFd.h"

#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>

// Non-blocking sockets with time-outs. An operation that fails leaves its reason, an errno code, in SockGetError.

// What ends a wait early: the time-out with ETIMEDOUT, or a stop with ECANCELED, which also shuts the socket down.
struct SockWait {
    std::chrono::milliseconds timeout{};
    std::stop_token stop;
};

// Whether the system gives this process TCP sockets.
bool SockStartup();

// Each thread has its own last error; a success leaves it as it is.
int SockGetError();
int SockSetError(int code);

platform::UniqueFd SockCreate(int family, int type, int protocol);
bool SockSetReuseAddr(int socket);
// Unless it is immediate, first reads what the peer still sends for up to 4 s, so that the peer sees an end and not a
// reset.
bool SockClose(platform::UniqueFd socket, bool immediate);

// These two never wait. They give the number of bytes, or the error negated.
std::ptrdiff_t SockRecv(int socket, std::span<char> buffer);
std::ptrdiff_t SockSend(int socket, std::string_view bytes);

// The timed transfers wait at most once. A socket that is ready and then moves nothing fails them with EWOULDBLOCK.
// 0 when the peer has closed.
std::optional<std::size_t> SockRecvTimed(int socket, std::span<char> buffer, const SockWait& wait);
// Moves what has come, at most `length` bytes, into a pipe, which spares the program a copy. 0 when the peer has
// closed, and also at an urgent mark that the peer closed after: only a plain receive steps over the urgent byte.
std::optional<std::size_t> SockSpliceTimed(int socket, int pipe, std::size_t length, const SockWait& wait);
std::optional<std::size_t> SockSendTimed(int socket, std::string_view bytes, const SockWait& wait);
// The number of bytes that went; fewer than all is a failure.
std::size_t SockSendAll(int socket, std::string_view bytes, const SockWait& wait);

// A look-up that can be stopped runs on a thread of its own, which a stop leaves to end by itself.
std::optional<in_addr> SockResolve(const std::string& host, const std::stop_token& stop = {});
bool SockConnectTimed(int socket, const sockaddr_in& address, const SockWait& wait);
bool SockConnectHost(int socket, const std::string& host, std::uint16_t port, const SockWait& wait);
