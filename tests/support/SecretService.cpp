#include "tests/support/SecretService.h"

#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "tests/support/Wait.h"

#include <cstdlib>
#include <filesystem>

namespace support {
namespace {

constexpr const char* kBusVariable = "DBUS_SESSION_BUS_ADDRESS";

// Empty when nobody answers.
std::string AskBus(const std::string& destination, const std::string& path, const Command& call)
{
    Command command = {"dbus-send", "--session", "--print-reply", "--dest=" + destination, path};
    command.insert(command.end(), call.begin(), call.end());
    ChildProcess process(command);
    return process.Wait() == 0 ? process.Output() : "";
}

bool DefaultKeyringIsLocked(bool locked)
{
    const std::string answer =
        AskBus("org.freedesktop.secrets", "/org/freedesktop/secrets/aliases/default",
               {"org.freedesktop.DBus.Properties.Get", "string:org.freedesktop.Secret.Collection", "string:Locked"});
    return answer.ends_with(locked ? "true\n" : "false\n");
}

} // namespace

SecretService::SecretService()
{
    const std::string address = "unix:path=" + m_folder / "bus";
    // It names no service folders, so the bus starts nothing by itself.
    WriteFile(m_folder / "bus.conf", platform::Format(R"(
        <busconfig>
            <listen>%s</listen>
            <policy context="default">
                <allow user="*"/>
                <allow own="*"/>
                <allow send_destination="*"/>
                <allow receive_sender="*"/>
            </policy>
        </busconfig>)",
                                                      address.c_str()));
    m_bus.emplace(Command{"dbus-daemon", "--nofork", "--config-file=" + m_folder / "bus.conf"});
    setenv(kBusVariable, address.c_str(), 1);
    Await("the session bus",
          [] { return !AskBus("org.freedesktop.DBus", "/", {"org.freedesktop.DBus.GetId"}).empty(); });
    RestartUnlocked();
}

SecretService::~SecretService()
{
    unsetenv(kBusVariable);
}

void SecretService::RestartUnlocked()
{
    WriteFile(m_folder / "password", "login");
    Restart("--unlock <" + m_folder / "password", false);
}

void SecretService::RestartLocked()
{
    Restart("", true);
}

void SecretService::Restart(const std::string& options, bool locked)
{
    m_daemon.emplace(Command{"sh", "-c", "exec gnome-keyring-daemon --foreground --components=secrets " + options});
    Await("the keyring", [locked] { return DefaultKeyringIsLocked(locked); });
}

bool IsOnDiskInClear(const std::string& folder, std::string_view text)
{
    std::string hexadecimal;
    for (const unsigned char c : text)
        hexadecimal += platform::Format("%02x", c);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string bytes = platform::ReadFile(entry.path()).value_or("");
        if (bytes.find(text) != std::string::npos || bytes.find(hexadecimal) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace support
