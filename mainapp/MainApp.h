#pragma once

#include "platform/ui/Application.h"

#include <string>

class CMainApp : public platform::Application {
public:
    CMainApp(int& argc, char** argv);

    // The program's whole life. Gives the exit status.
    int InitInstance();

    static std::string GetProgramFolder();
};
