#include "platform/net/CaptureRights.h"

#include "platform/core/Handle.h"

#include <sys/capability.h>
#include <unistd.h>

#include <type_traits>

namespace platform {
namespace {

constexpr cap_value_t kCaptureRight = CAP_NET_RAW;

bool SetInheritable(cap_flag_value_t value)
{
    const Handle<std::remove_pointer_t<cap_t>, cap_free> rights(cap_get_proc());
    return rights && cap_set_flag(rights.get(), CAP_INHERITABLE, 1, &kCaptureRight, value) == 0 &&
           cap_set_proc(rights.get()) == 0;
}

} // namespace

bool PassOnCaptureRight()
{
    return SetInheritable(CAP_SET) && cap_set_ambient(kCaptureRight, CAP_SET) == 0;
}

void ConfineCaptureRight()
{
    cap_reset_ambient();
    SetInheritable(CAP_CLEAR);
}

std::string KestruneStartPath(const std::string& programFolder)
{
    const std::string launcher = programFolder + kLauncherProgram;
    return access(launcher.c_str(), X_OK) == 0 ? launcher : programFolder + kKestruneProgram;
}

} // namespace platform
