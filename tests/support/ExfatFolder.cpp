#include "tests/support/ExfatFolder.h"

#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Wait.h"

#include <sys/statfs.h>

#include <filesystem>
#include <stdexcept>

namespace support {
namespace {

constexpr std::uintmax_t kImageSize = 64 << 20;
constexpr long kFuseMagic = 0x65735546;
// Loop devices are shared with every other program of the machine, which may take the one that was found free.
constexpr int kDeviceTries = 5;

} // namespace

ExfatFolder::ExfatFolder() : m_path(m_place / "root/")
{
    const std::string image = m_place / "exfat.img";
    WriteFile(image, "");
    std::filesystem::resize_file(image, kImageSize);
    Run({"mkfs.exfat", image});
    for (int attempt = 1; m_device.empty(); ++attempt) {
        try {
            m_device = std::string(platform::Trim(Run({"losetup", "--find", "--show", image})));
        } catch (const std::runtime_error&) {
            if (attempt == kDeviceTries)
                throw;
        }
    }
    platform::CreateFolder(m_path);
    // The server leaves its process group and goes on after the command.
    Run({"mount.exfat-fuse", "-o", "umask=0", m_device, m_path});
    Await("the exFAT file system", [this] { return IsMounted(); });
}

ExfatFolder::~ExfatFolder()
{
    // A file system whose server has given up is only taken away.
    ChildProcess(IsMounted() ? Command{"umount", m_path} : Command{"umount", "--lazy", m_path}).Wait();
    ChildProcess({"losetup", "--detach", m_device}).Wait();
}

bool ExfatFolder::IsMounted() const
{
    struct statfs status {};
    return statfs(m_path.c_str(), &status) == 0 && status.f_type == kFuseMagic;
}

} // namespace support
