#include "player/PlayerApp.h"

#include "engine/helpers/CodecSetup.h"
#include "engine/helpers/FileList.h"
#include "platform/ui/Prompts.h"
#include "resources/player/Strings.h"

CPlayerApp::CPlayerApp(int& argc, char** argv) : Application(argc, argv, strings::kProgramName, ":/player/icon.svg") {}

bool CPlayerApp::InitInstance()
{
    const auto files = ParseFileList(Arguments(), kPlayerListOption);
    if (!files && !BecomeSingleInstance())
        return false;
    SetupCodecs();

    CMainFrame& frame = m_frame.emplace(files.value_or(std::vector<std::string>()));
    connect(&frame, &CMainFrame::Closed, this, &Quit);
    frame.Start();
    return true;
}

bool CPlayerApp::BecomeSingleInstance()
{
    using State = platform::SingleInstance::State;
    const State state = m_singleInstance.emplace(strings::kProgramName).GetState();
    if (state == State::HeldByAnother)
        platform::ShowMessage(nullptr, strings::kAlreadyRunning);
    return state == State::Held;
}
