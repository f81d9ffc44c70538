#pragma once

#include "platform/ui/Application.h"

// Any number of copies that were given a list may run beside the one that was not.
class CPlayerApp : public platform::Application {
public:
    CPlayerApp(int& argc, char** argv);

    // The program's whole life. Gives the exit status.
    int InitInstance();
};
