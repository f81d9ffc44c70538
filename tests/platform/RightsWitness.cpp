#include "platform/core/Process.h"
#include "platform/net/CaptureRights.h"

#include <sys/auxv.h>
#include <sys/socket.h>

#include <iostream>

// Takes Kestrune's place beside the launcher, and prints its own rights and those of a program that it starts.
int main()
{
    platform::ConfineCaptureRight();
    std::cout << "captures=" << (socket(AF_PACKET, SOCK_RAW, 0) >= 0) << " secure=" << getauxval(AT_SECURE)
              << std::endl;
    return platform::RunProgram({"grep", "-cE", "^Cap(Inh|Prm|Eff|Amb):\\s0+$", "/proc/self/status"}).value_or(1);
}
