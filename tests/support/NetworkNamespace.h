#pragma once

#include "platform/core/UniqueFd.h"

#include <utility>

namespace support {

// Moves the calling thread, and with it the threads and programs that it starts, into a private network while this
// object lives. The network has loopback and one adapter, whose cable leads to a second private network for the server,
// and no default route. Both are nameless, so they vanish with their last user. Only root may make them.
class NetworkNamespace {
public:
    static constexpr const char* kAdapter = "client0";
    static constexpr const char* kAddress = "192.0.2.1";
    static constexpr const char* kServerAdapter = "server0";
    static constexpr const char* kServerAddress = "192.0.2.2";

    NetworkNamespace();

    // Takes the adapter away, cable and all, as a USB adapter goes; and puts a new one of the same name in its place.
    void Unplug() const;
    void PlugIn() const;

    // Runs `work` on this thread in the server's network, where the sockets, threads and programs that it makes stay:
    //     const Nginx server = network.OnServerSide([] { return Nginx({"", NetworkNamespace::kServerAddress, 80}); });
    template <typename Work>
    decltype(auto) OnServerSide(Work&& work) const
    {
        const Excursion excursion;
        Enter(m_server);
        return std::forward<Work>(work)();
    }

private:
    // Brings the thread back to the network that it was in.
    class Excursion {
    public:
        Excursion();
        ~Excursion();

    private:
        platform::UniqueFd m_origin;
    };

    static void Enter(const platform::UniqueFd& network);
    void Plug(int generation) const;

    Excursion m_excursion;
    platform::UniqueFd m_server;
};

} // namespace support
