#include "mainapp/MainApp.h"
#include "platform/net/CaptureRights.h"

int main(int argc, char** argv)
{
    platform::ConfineCaptureRight();
    return CMainApp(argc, argv).InitInstance();
}
