#include "platform/core/Autostart.h"

#include "platform/core/Files.h"
#include "platform/core/Paths.h"

#include <string>

namespace platform {
namespace {

// A desktop entry's command line is unescaped twice: as a string value, and then as a quoted argument.
std::string QuoteForExec(std::string_view path)
{
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '\\')
            quoted += R"(\\\\)";
        else if (c == '"' || c == '`' || c == '$')
            quoted.append(R"(\\)") += c;
        else if (c == '%')
            quoted += "%%";
        else if (c == '\n')
            quoted += R"(\n)";
        else
            quoted += c;
    }
    return quoted + '"';
}

} // namespace

bool SetAutostart(std::string_view name, std::string_view programPath, bool on)
{
    const std::string folder = ConfigFolder() + "autostart/";
    // The icon is the one that the menu's entry of the same name installs.
    const std::string entry = "[Desktop Entry]\nType=Application\nName=" + std::string(name) +
                              "\nIcon=" + std::string(name) + "\nExec=" + QuoteForExec(programPath) +
                              "\nHidden=" + (on ? "false" : "true") + "\n";
    return CreateFolderTree(folder) && WriteFileAtomically(folder + std::string(name) + ".desktop", entry, kPublicFile);
}

} // namespace platform
