#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/Ports.h"
#include "tests/support/TempFolder.h"

#include <optional>
#include <string>
#include <string_view>

namespace support {

// A real web server on an empty folder. It serves the files under /slow/ at 200 kB/s.
class Nginx {
public:
    struct Options {
        // Further directives of the server block.
        std::string directives;
        std::string address = "127.0.0.1";
        // A free one when none is given.
        std::optional<std::uint16_t> port;
    };

    explicit Nginx(const Options& options = {"", "127.0.0.1", {}});

    std::uint16_t Port() const { return m_port; }
    // Paths on the server begin with '/'.
    std::string Url(std::string_view path) const;
    std::string FilePath(std::string_view path) const;
    // Puts a file on the server and gives its URL.
    std::string Serve(std::string_view path, std::string_view bytes) const;

    // A line for each finished request: its request line, the status and the Range field.
    std::string AccessLog() const;

private:
    TempFolder m_folder;
    std::string m_address;
    ReservedPort m_reserved;
    std::uint16_t m_port;
    std::optional<ChildProcess> m_process;
};

} // namespace support
