#include "mainapp/MainApp.h"

#include "engine/helpers/CodecSetup.h"
#include "mainapp/MainDlg.h"
#include "platform/core/Paths.h"
#include "resources/mainapp/Strings.h"

#include <cstdlib>

CMainApp::CMainApp(int& argc, char** argv) : Application(argc, argv, strings::kProgramName, ":/mainapp/icon.svg") {}

int CMainApp::InitInstance()
{
    if (!BecomeSingleInstance("KESTRUNE", strings::kAlreadyRunning))
        return EXIT_FAILURE;
    SetupCodecs();

    CMainDlg dialog(GetProgramFolder());
    connect(&dialog, &QDialog::finished, this, &Quit);
    connect(this, &Application::DisplayLost, &dialog, &CMainDlg::OnDestroy);
    if (!dialog.OnInitDialog())
        return EXIT_FAILURE;
    Run();
    return EXIT_SUCCESS;
}

std::string CMainApp::GetProgramFolder()
{
    return platform::ProgramFolder();
}
