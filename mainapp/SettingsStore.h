#pragma once

#include "engine/settings/StoredProxy.h"
#include "mainapp/AppSettings.h"

#include <string>

// Keeps the settings in the registry. One object serves the loading and all later saving.
class SettingsStore {
public:
    // Also records this program's version as the installed one.
    AppSettings Load(const std::string& programFolder);
    void Save(const AppSettings& settings);

private:
    StoredProxy m_proxy;
};
