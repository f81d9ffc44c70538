#include "converter/ConverterApp.h"

#include "converter/ConverterDlg.h"
#include "converter/OutputPaths.h"
#include "engine/helpers/CodecSetup.h"
#include "engine/helpers/FileList.h"
#include "platform/core/Paths.h"
#include "platform/ui/Prompts.h"
#include "resources/converter/Strings.h"

CConverterApp::CConverterApp(int& argc, char** argv)
    : Application(argc, argv, strings::kProgramName, ":/converter/icon.svg")
{}

void CConverterApp::InitInstance()
{
    const std::optional<std::vector<std::string>> files = ParseFileList(Arguments(), kConverterListOption);
    if (!files && !TakeInstanceGuard())
        return;
    SetupCodecs();
    SetupOutputFolder(platform::ProgramFolder());

    CConverterDlg dialog(platform::ProgramFolder(), files);
    connect(&dialog, &QDialog::finished, this, &Quit);
    connect(this, &Application::DisplayLost, &dialog, &CConverterDlg::OnDestroy);
    dialog.show();
    Run();
}

bool CConverterApp::TakeInstanceGuard()
{
    using State = platform::SingleInstance::State;
    const State state = m_instance.emplace(strings::kProgramName).GetState();
    if (state == State::HeldByAnother)
        platform::ShowMessage(nullptr, strings::kAlreadyRunning);
    return state == State::Held;
}
