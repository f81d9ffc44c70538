#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <optional>
#include <string>

namespace support {

// A real gnome-keyring on a session bus of its own, which this process and the programs that it starts use while the
// object lives, whatever their user. It keeps its files in the test's home.
class SecretService {
public:
    SecretService();
    ~SecretService();

    // Starts the keyring anew on the same files: as a login leaves it, or still waiting for its password.
    void RestartUnlocked();
    void RestartLocked();

    ChildProcess& Bus() { return *m_bus; }
    ChildProcess& Daemon() { return *m_daemon; }

private:
    void Restart(const std::string& options, bool locked);

    TempFolder m_folder;
    std::optional<ChildProcess> m_bus;
    std::optional<ChildProcess> m_daemon;
};

// Whether any file under the folder holds the text, as it is or in hexadecimal.
bool IsOnDiskInClear(const std::string& folder, std::string_view text);

} // namespace support
