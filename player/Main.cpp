#include "player/PlayerApp.h"

int main(int argc, char** argv)
{
    return CPlayerApp(argc, argv).InitInstance();
}
