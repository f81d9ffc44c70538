#include "tests/support/NetworkNamespace.h"

#include "platform/core/Text.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Wait.h"

#include <fcntl.h>
#include <sched.h>

#include <cerrno>
#include <system_error>

namespace support {
namespace {

void Check(bool succeeded, const char* what)
{
    if (!succeeded)
        throw std::system_error(errno, std::generic_category(), what);
}

platform::UniqueFd CurrentNetwork()
{
    platform::UniqueFd network(open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC));
    Check(static_cast<bool>(network), "cannot open the network namespace");
    return network;
}

void EnterNewNetwork()
{
    Check(unshare(CLONE_NEWNET) == 0, "cannot make a network namespace");
    Run({"ip", "link", "set", "lo", "up"});
}

void BringUp(const std::string& adapter, const std::string& address)
{
    Run({"ip", "address", "add", address + "/24", "dev", adapter});
    Run({"ip", "link", "set", adapter, "up"});
}

// Frames are dropped until the system has noticed the carrier.
void AwaitCarrier(const std::string& adapter)
{
    Await("the carrier of " + adapter, [&] {
        return Run({"ip", "link", "show", adapter}).find("state UP") != std::string::npos;
    });
}

} // namespace

NetworkNamespace::NetworkNamespace()
{
    EnterNewNetwork();
    m_server = CurrentNetwork();
    EnterNewNetwork();
    Plug(0);
}

void NetworkNamespace::Unplug() const
{
    Run({"ip", "link", "delete", kAdapter});
}

void NetworkNamespace::PlugIn() const
{
    // Another adapter has another index.
    Plug(1);
}

void NetworkNamespace::Plug(int generation) const
{
    // With equal indexes at both ends the system takes up to a second to notice the carrier.
    Run({"ip", "link", "add", kAdapter, "index", std::to_string(100 + generation), "type", "veth", "peer", "name",
         kServerAdapter, "index", std::to_string(200 + generation), "netns",
         platform::Format("/proc/%d/fd/%d", getpid(), m_server.Get())});
    BringUp(kAdapter, kAddress);
    OnServerSide([] {
        BringUp(kServerAdapter, kServerAddress);
        AwaitCarrier(kServerAdapter);
    });
    AwaitCarrier(kAdapter);
}

void NetworkNamespace::Enter(const platform::UniqueFd& network)
{
    Check(setns(network.Get(), CLONE_NEWNET) == 0, "cannot enter a network namespace");
}

NetworkNamespace::Excursion::Excursion() : m_origin(CurrentNetwork()) {}

NetworkNamespace::Excursion::~Excursion()
{
    setns(m_origin.Get(), CLONE_NEWNET);
}

} // namespace support
