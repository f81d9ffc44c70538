#include "tests/support/TempFolder.h"

#include "platform/core/Files.h"
#include "platform/core/Paths.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace support {

void LeaveNothingBehind()
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return;
    for (const char* shared : {"/tmp", "/var/tmp"}) {
        if (mount("tmpfs", shared, "tmpfs", 0, "mode=1777") != 0)
            throw std::runtime_error(std::string("cannot mount a file system on ") + shared);
    }
}

TempFolder::TempFolder(const std::string& parent) : m_path(parent + "kestrune-XXXXXX")
{
    if (!mkdtemp(m_path.data()) || chmod(m_path.c_str(), platform::kProgramFile) != 0)
        throw std::runtime_error("cannot create " + m_path);
    m_path += '/';
}

TempFolder::~TempFolder()
{
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

TempHome::TempHome()
{
    setenv("HOME", Path().c_str(), 1);
    const std::pair<const char*, const char*> folders[] = {
        {"XDG_CONFIG_HOME", ".config"},
        {"XDG_DATA_HOME", ".data"},
        {"XDG_CACHE_HOME", ".cache"},
        {"XDG_RUNTIME_DIR", ".run"},
    };
    for (const auto& [variable, name] : folders) {
        const std::string folder = *this / name;
        mkdir(folder.c_str(), S_IRWXU);
        setenv(variable, folder.c_str(), 1);
    }
    for (const char* variable :
         {"DISPLAY", "WAYLAND_DISPLAY", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS", "PULSE_SERVER", "BROWSER",
          "http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY"})
        unsetenv(variable);
    setenv("LC_ALL", "C.UTF-8", 1);
    // With no zone named, the C library reloads it at every mktime, under a lock that ThreadSanitizer cannot see.
    setenv("TZ", "UTC", 1);
    // GStreamer would otherwise examine all its plug-ins again for each new home.
    setenv("GST_REGISTRY", PLUGIN_REGISTRY, 1);
}

// Many systems mount /tmp so that capabilities on files count for nothing.
SuiteCopy::SuiteCopy() : TempFolder("/var/tmp/")
{
    std::filesystem::copy(SUITE_FOLDER, Path());
}

void WriteFile(const std::string& path, std::string_view bytes)
{
    platform::CreateFolderTree(std::string(platform::FolderOf(path)));
    if (!(std::ofstream(path, std::ios::binary) << bytes << std::flush))
        throw std::runtime_error("cannot write " + path);
}

std::string RandomBytes(std::size_t size, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::string bytes(size, '\0');
    for (std::size_t at = 0; at < size; at += sizeof(std::uint64_t)) {
        const std::uint64_t word = random();
        std::memcpy(&bytes[at], &word, std::min(sizeof word, size - at));
    }
    return bytes;
}

std::string Replaced(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace support
