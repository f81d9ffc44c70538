#include "platform/core/SingleInstance.h"

#include "platform/core/Files.h"
#include "platform/core/Paths.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace platform {

SingleInstance::SingleInstance(std::string_view name)
{
    std::string path = RuntimeFolder();
    if (path.empty())
        return;
    path.append(name).append(".lock");
    m_lock = UniqueFd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kPrivateFile));
    if (m_lock && flock(m_lock.Get(), LOCK_EX | LOCK_NB) == 0)
        m_state = State::Held;
    else if (errno == EWOULDBLOCK)
        m_state = State::HeldByAnother;
}

} // namespace platform
