#include "player/PlayerApp.h"

#include "engine/helpers/CodecSetup.h"
#include "engine/helpers/FileList.h"
#include "player/MainFrame.h"
#include "resources/player/Strings.h"

#include <cstdlib>

CPlayerApp::CPlayerApp(int& argc, char** argv) : Application(argc, argv, strings::kProgramName, ":/player/icon.svg") {}

int CPlayerApp::InitInstance()
{
    const std::optional<std::vector<std::string>> files = ParseFileList(Arguments(), kPlayerListOption);
    if (!files && !BecomeSingleInstance(strings::kProgramName, strings::kAlreadyRunning))
        return EXIT_FAILURE;
    SetupCodecs();

    CMainFrame frame(files.value_or(std::vector<std::string>()));
    connect(&frame, &CMainFrame::Closed, this, &Quit);
    frame.Start();
    Run();
    return EXIT_SUCCESS;
}
