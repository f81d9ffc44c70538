#pragma once

#include "engine/download/ProxySettings.h"
#include "engine/helpers/RegistryKey.h"

#include <optional>
#include <stop_token>
#include <string>

// The proxy values of the main program's key. It remembers what it has read, so one object serves a program's reading
// and all its later writing. Either may wait a few seconds for a keyring that does not answer.
class StoredProxy {
public:
    // Of the address, the user and the password, in characters.
    static constexpr std::size_t kMaxTextLength = 259;

    // A password that cannot be unprotected reads as empty.
    ProxySettings Read(const CRegistryKey& key, int defaultPort, std::stop_token stop = {});

    // The password is written protected or not at all, and an unreadable one stays until another is given. False when
    // a value could not be written.
    bool Write(CRegistryKey& key, const ProxySettings& proxy);

private:
    std::string ReadPassword(const CRegistryKey& key, std::stop_token stop);
    bool WritePassword(CRegistryKey& key, const std::string& password);

    // The password for which the stored value can stay as it is.
    std::optional<std::string> m_settledPassword;
};
