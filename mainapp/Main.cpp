#include "mainapp/MainApp.h"
#include "platform/net/CaptureRights.h"

int main(int argc, char** argv)
{
    platform::ConfineCaptureRight();
    // Names the desktop entry that gives the windows their icon and their place in the menu.
    QGuiApplication::setDesktopFileName("Kestrune");
    return CMainApp(argc, argv).InitInstance();
}
