#include "engine/download/Socket.h"

#include "platform/core/Handle.h"
#include "platform/net/OwnConnections.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kDrainTimeout{4000};
constexpr std::size_t kDrainBlockSize = 256;

thread_local int lastError = 0;

bool Fail(int code)
{
    SockSetError(code);
    return false;
}

bool WaitFor(int socket, short events, const SockWait& wait)
{
    // A shutdown wakes the poll, even that of a socket which is still connecting.
    const std::stop_callback wake(wait.stop, [socket] { shutdown(socket, SHUT_RDWR); });
    const auto deadline = std::chrono::steady_clock::now() + wait.timeout;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd request{socket, events, 0};
        const int ready = poll(&request, 1, std::max(static_cast<int>(left.count()), 0));
        if (wait.stop.stop_requested())
            return Fail(ECANCELED);
        if (ready >= 0)
            return ready > 0 || Fail(ETIMEDOUT);
        if (errno != EINTR)
            return Fail(errno);
    }
}

// Tries before it waits, so that a fast connection costs one system call for each block. It waits at most once, so
// that its time-out bounds it: a socket that is ready and then moves nothing, as a splice does at an urgent mark, would
// otherwise wake it again at once, for ever.
template <typename Transfer>
std::optional<std::size_t> TransferTimed(int socket, short events, const SockWait& wait, Transfer transfer)
{
    for (bool waited = false;; waited = true) {
        const std::ptrdiff_t count = transfer();
        if (count >= 0)
            return count;
        if (count != -EWOULDBLOCK || waited) {
            SockSetError(static_cast<int>(-count));
            return std::nullopt;
        }
        if (!WaitFor(socket, events, wait))
            return std::nullopt;
    }
}

std::optional<in_addr> LookUp(const std::string& host)
{
    const addrinfo hints{.ai_family = AF_INET, .ai_socktype = SOCK_STREAM};
    addrinfo* first = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &first) != 0)
        return std::nullopt;
    const platform::Handle<addrinfo, freeaddrinfo> list(first);
    return reinterpret_cast<const sockaddr_in*>(list->ai_addr)->sin_addr;
}

std::optional<in_addr> LookUpOnThread(const std::string& host, const std::stop_token& stop)
{
    struct Answer {
        std::mutex mutex;
        std::condition_variable_any arrived;
        bool ready = false;
        std::optional<in_addr> address;
    };
    const auto answer = std::make_shared<Answer>();
    std::thread thread;
    try {
        thread = std::thread([answer, host] {
            const std::optional<in_addr> address = LookUp(host);
            const std::lock_guard lock(answer->mutex);
            answer->address = address;
            answer->ready = true;
            answer->arrived.notify_one();
        });
    } catch (const std::system_error&) {
        return LookUp(host);
    }
    thread.detach();

    std::unique_lock lock(answer->mutex);
    answer->arrived.wait(lock, stop, [&answer] { return answer->ready; });
    return answer->address;
}

} // namespace

bool SockStartup()
{
    return static_cast<bool>(SockCreate(AF_INET, SOCK_STREAM, 0));
}

int SockGetError()
{
    return lastError;
}

int SockSetError(int code)
{
    return lastError = code;
}

platform::UniqueFd SockCreate(int family, int type, int protocol)
{
    platform::UniqueFd socket(::socket(family, type | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol));
    if (!socket)
        SockSetError(errno);
    else if (!SockSetReuseAddr(socket.Get()))
        socket.Close();
    return socket;
}

bool SockSetReuseAddr(int socket)
{
    const int on = 1;
    return setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 || Fail(errno);
}

bool SockClose(platform::UniqueFd socket, bool immediate)
{
    if (!immediate) {
        shutdown(socket.Get(), SHUT_WR);
        // One time-out for the whole drain, as a peer may send for ever.
        const auto deadline = std::chrono::steady_clock::now() + kDrainTimeout;
        std::array<char, kDrainBlockSize> discarded;
        for (std::chrono::milliseconds left = kDrainTimeout;
             left.count() > 0 && SockRecvTimed(socket.Get(), discarded, {left}).value_or(0) > 0;
             left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())) {
        }
        shutdown(socket.Get(), SHUT_RDWR);
    }
    platform::own_connections::ReleaseSocket(socket.Get());
    return socket.Close() || Fail(errno);
}

std::ptrdiff_t SockRecv(int socket, std::span<char> buffer)
{
    const ssize_t count = recv(socket, buffer.data(), buffer.size(), MSG_DONTWAIT);
    return count < 0 ? -errno : count;
}

std::ptrdiff_t SockSend(int socket, std::string_view bytes)
{
    const ssize_t count = send(socket, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    return count < 0 ? -errno : count;
}

std::optional<std::size_t> SockRecvTimed(int socket, std::span<char> buffer, const SockWait& wait)
{
    return TransferTimed(socket, POLLIN, wait, [&] { return SockRecv(socket, buffer); });
}

std::optional<std::size_t> SockSpliceTimed(int socket, int pipe, std::size_t length, const SockWait& wait)
{
    return TransferTimed(socket, POLLIN, wait, [&]() -> std::ptrdiff_t {
        const ssize_t count = splice(socket, nullptr, pipe, nullptr, length, SPLICE_F_MOVE | SPLICE_F_NONBLOCK);
        return count < 0 ? -errno : count;
    });
}

std::optional<std::size_t> SockSendTimed(int socket, std::string_view bytes, const SockWait& wait)
{
    return TransferTimed(socket, POLLOUT, wait, [&] { return SockSend(socket, bytes); });
}

std::size_t SockSendAll(int socket, std::string_view bytes, const SockWait& wait)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const std::optional<std::size_t> count = SockSendTimed(socket, bytes.substr(sent), wait);
        if (!count)
            break;
        sent += *count;
    }
    return sent;
}

std::optional<in_addr> SockResolve(const std::string& host, const std::stop_token& stop)
{
    if (in_addr dotted{}; inet_pton(AF_INET, host.c_str(), &dotted) == 1)
        return dotted;
    const std::optional<in_addr> address = stop.stop_possible() ? LookUpOnThread(host, stop) : LookUp(host);
    if (!address)
        SockSetError(stop.stop_requested() ? ECANCELED : EHOSTUNREACH);
    return address;
}

bool SockConnectTimed(int socket, const sockaddr_in& address, const SockWait& wait)
{
    if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS)
            return Fail(errno);
        if (!WaitFor(socket, POLLOUT, wait))
            return false;
        int error = 0;
        socklen_t size = sizeof error;
        if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
            return Fail(errno);
        if (error != 0)
            return Fail(error);
    }
    // What goes through this connection is the program's own traffic, which the capture passes over.
    platform::own_connections::ClaimSocket(socket);
    return true;
}

bool SockConnectHost(int socket, const std::string& host, std::uint16_t port, const SockWait& wait)
{
    const std::optional<in_addr> address = SockResolve(host, wait.stop);
    return address && SockConnectTimed(socket, {AF_INET, htons(port), *address}, wait);
}
