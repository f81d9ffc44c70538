#include "player/PlayerApp.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    CPlayerApp application(argc, argv);
    if (!application.InitInstance())
        return EXIT_FAILURE;
    application.Run();
    return EXIT_SUCCESS;
}
