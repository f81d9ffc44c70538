#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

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

private:
    TempFolder m_folder;
};

} // namespace support
