#pragma once

#include "engine/helpers/RegistryKey.h"
#include "tests/support/Desktop.h"
#include "tests/support/NetworkNamespace.h"
#include "tests/support/Nginx.h"

namespace support {

// A user who is not root, at a desktop, with the suite installed and a private network with a web server on it.
// Kestrune's settings name that network's adapter, and switch off the detection and the player.
class UserSession {
public:
    static constexpr uid_t kUser = 65534;

    explicit UserSession(const Desktop::Options& options = {false, 1, 0, 0}, const std::string& serverDirectives = {});

    // Makes the home and the suite the user's, with all that the test has written there, and starts the launcher.
    ChildProcess& LaunchKestrune();
    // The same, and waits for the main window, which appears once the capture runs.
    ChildProcess& StartKestrune();

    CRegistryKey Settings() const { return CRegistryKey(kKestruneKey); }
    // Sets a value of Site.ini.
    void SetSite(std::string_view key, std::string_view value) const;
    // Where a download of this name lands.
    std::string Download(std::string_view name) const { return (suite / "Hobrin/").append(name); }
    // Asks for the beginning of an address, as a browser would.
    void Browse(const std::string& url) const;

    const NetworkNamespace network;
    const Nginx server;
    const Desktop desktop;
    const SuiteCopy suite;

private:
    std::optional<ChildProcess> m_kestrune;
};

} // namespace support
