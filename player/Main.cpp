#include "player/PlayerApp.h"

int main(int argc, char** argv)
{
    // Names the desktop entry that gives the windows their icon and their place in the menu.
    QGuiApplication::setDesktopFileName("Lumbrel");
    return CPlayerApp(argc, argv).InitInstance();
}
