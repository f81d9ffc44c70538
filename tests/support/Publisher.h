#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <ctime>
#include <string>
#include <string_view>

namespace support {

// Someone with a key pair who signs files with the real minisign.
class Publisher {
public:
    Publisher();

    std::string PublicKey() const;
    // The text of the signature file for a file of this name and content.
    std::string Sign(std::string_view name, std::string_view content, const Command& options = {}) const;
    // The same as if it had been signed at that time.
    std::string SignAt(std::time_t time, std::string_view name, std::string_view content) const;

private:
    TempFolder m_folder;
};

} // namespace support
