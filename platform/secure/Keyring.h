#pragma once

#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace platform {

// One visit to the suite's keys in the desktop's Secret Service. It never asks the user to unlock anything, and a few
// seconds after its construction or when a stop is requested it gives up waiting for answers. A service that is absent,
// locked or silent shows no keys and takes none.
class Keyring {
public:
    explicit Keyring(std::stop_token stop = {});
    ~Keyring();

    std::vector<std::string> ReadKeys() const;
    // Keys are only ever added, so one that is out of sight for the moment cannot be lost.
    bool AddKey(const std::string& key);

private:
    struct Visit;
    std::unique_ptr<Visit> m_visit;
};

} // namespace platform
