#include "converter/ConverterApp.h"

#include "converter/ConverterDlg.h"
#include "converter/OutputPaths.h"
#include "engine/helpers/CodecSetup.h"
#include "engine/helpers/FileList.h"
#include "platform/core/Paths.h"
#include "resources/converter/Strings.h"

#include <cstdlib>

CConverterApp::CConverterApp(int& argc, char** argv)
    : Application(argc, argv, strings::kProgramName, ":/converter/icon.svg")
{}

int CConverterApp::InitInstance()
{
    const std::optional<std::vector<std::string>> files = ParseFileList(Arguments(), kConverterListOption);
    if (!files && !BecomeSingleInstance(strings::kProgramName, strings::kAlreadyRunning))
        return EXIT_FAILURE;
    SetupCodecs();
    SetupOutputFolder(platform::ProgramFolder());

    CConverterDlg dialog(platform::ProgramFolder(), files);
    connect(&dialog, &QDialog::finished, this, &Quit);
    connect(this, &Application::DisplayLost, &dialog, &CConverterDlg::OnDestroy);
    dialog.show();
    Run();
    return EXIT_SUCCESS;
}
