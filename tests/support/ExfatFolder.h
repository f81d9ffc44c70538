#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <optional>
#include <string>
#include <string_view>

namespace support {

// The root of a new exFAT file system, which takes names that differ only in letter case for one name, as a USB stick
// does. This kernel has no exFAT of its own, so the file system lives in an image on a loop device and is served
// through FUSE; it is unmounted with this object, and with the process that made it however that ends.
class ExfatFolder {
public:
    ExfatFolder();
    ExfatFolder(const ExfatFolder&) = delete;
    ExfatFolder& operator=(const ExfatFolder&) = delete;
    ~ExfatFolder();

    // Ends in '/'.
    const std::string& Path() const { return m_path; }
    std::string operator/(std::string_view name) const { return m_path + std::string(name); }
    // False once the file system has given up, as its server does when it meets a fault of the programs that use it.
    bool IsMounted() const;

private:
    TempFolder m_place;
    std::string m_path;
    std::optional<ChildProcess> m_server;
};

} // namespace support
