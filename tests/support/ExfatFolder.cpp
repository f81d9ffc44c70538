#include "tests/support/ExfatFolder.h"

#include "platform/core/Files.h"
#include "platform/core/UniqueFd.h"
#include "tests/support/Wait.h"

#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/statfs.h>

#include <filesystem>
#include <stdexcept>

namespace support {
namespace {

constexpr std::uintmax_t kImageSize = 64 << 20;
constexpr long kFuseMagic = 0x65735546;
// Loop devices are shared with every other program of the machine, which may take the one that was found free.
constexpr int kDeviceTries = 5;

// The device detaches itself once nobody holds it open, so that it goes with this process and the file system's server
// however they end. Held open here until the server has it.
platform::UniqueFd AttachLoopDevice(const std::string& image, std::string& device)
{
    const platform::UniqueFd control(open("/dev/loop-control", O_RDWR | O_CLOEXEC));
    const platform::UniqueFd file(open(image.c_str(), O_RDWR | O_CLOEXEC));
    for (int attempt = 1; control && file && attempt <= kDeviceTries; ++attempt) {
        device = "/dev/loop" + std::to_string(ioctl(control.Get(), LOOP_CTL_GET_FREE));
        platform::UniqueFd loop(open(device.c_str(), O_RDWR | O_CLOEXEC));
        loop_config config{};
        config.fd = file.Get();
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (loop && ioctl(loop.Get(), LOOP_CONFIGURE, &config) == 0)
            return loop;
    }
    throw std::runtime_error("cannot attach " + image + " to a loop device");
}

} // namespace

ExfatFolder::ExfatFolder() : m_path(m_place / "root/")
{
    const std::string image = m_place / "exfat.img";
    WriteFile(image, "");
    std::filesystem::resize_file(image, kImageSize);
    Run({"mkfs.exfat", image});
    std::string device;
    const platform::UniqueFd loop = AttachLoopDevice(image, device);
    platform::CreateFolder(m_path);
    // Only debugging keeps the server in the foreground, where it ends with this process.
    m_server.emplace(Command{"mount.exfat-fuse", "-d", "-o", "umask=0", device, m_path});
    Await("the exFAT file system", [this] { return IsMounted(); });
}

ExfatFolder::~ExfatFolder()
{
    // A file system whose server has given up is only taken away.
    ChildProcess(IsMounted() ? Command{"umount", m_path} : Command{"umount", "--lazy", m_path}).Wait();
}

bool ExfatFolder::IsMounted() const
{
    struct statfs status {};
    return statfs(m_path.c_str(), &status) == 0 && status.f_type == kFuseMagic;
}

} // namespace support
