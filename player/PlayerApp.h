#pragma once

#include "platform/core/SingleInstance.h"
#include "platform/ui/Application.h"
#include "player/MainFrame.h"

#include <optional>

// Lumbrel. Any number of players that were given a list may run beside the one that was not.
class CPlayerApp : public platform::Application {
public:
    CPlayerApp(int& argc, char** argv);

    // False when the program must end at once.
    bool InitInstance();

private:
    bool BecomeSingleInstance();

    std::optional<platform::SingleInstance> m_singleInstance;
    std::optional<CMainFrame> m_frame;
};
