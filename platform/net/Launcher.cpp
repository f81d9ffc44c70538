#include "platform/core/Paths.h"
#include "platform/net/CaptureRights.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

// Executes the Kestrune beside this file, with the right to capture if this file has been granted it.
int main(int argc, char** argv)
{
    // Without the right Kestrune is started all the same, and tells the user what is missing.
    platform::PassOnCaptureRight();

    // The folder comes from the kernel, so a caller cannot steer the right to a program elsewhere. The folder is the
    // user's, though, and so is the Kestrune in it: the right is in effect granted to the user's account.
    if (const std::string folder = platform::ProgramFolder(); argc > 0 && !folder.empty()) {
        std::string program = folder + platform::kKestruneProgram;
        argv[0] = program.data();
        execv(program.c_str(), argv);
    }
    std::perror("Cannot start Kestrune");
    return EXIT_FAILURE;
}
