#pragma once

#include "platform/core/SingleInstance.h"
#include "platform/ui/Application.h"

#include <optional>

class CConverterApp : public platform::Application {
public:
    CConverterApp(int& argc, char** argv);

    // Runs the main dialog, and returns when the program is to end.
    void InitInstance();

private:
    bool TakeInstanceGuard();

    std::optional<platform::SingleInstance> m_instance;
};
