#pragma once

#include "engine/download/ProxySettings.h"

#include <cstdint>
#include <string>

struct AppSettings {
    // In characters; enforced where a text comes in. The location's limit does not count its closing '/'.
    static constexpr std::size_t kMaxAdapterLength = 1023;
    static constexpr std::size_t kMaxLocationLength = 259;
    // The range of MaxTasks that the options accept.
    static constexpr std::uint32_t kFewestTasks = 1;
    static constexpr std::uint32_t kMostTasks = 10;

    // The description of the adapter to capture on; empty when none is chosen.
    std::string NetAdapter;
    // The download folder, which ends in '/'.
    std::string Location;
    // The most downloads that run at once.
    std::uint32_t MaxTasks = 0;
    ProxySettings Proxy;
    bool AutoDetect = false;
    bool AutoRun = false;
    bool AutoStart = false;
    bool AutoDownload = false;
    bool PlaySound = false;
    bool AutoPlay = false;
    std::string CurrentVersion;
    // Only a check mark in the menu.
    bool ShutDown = false;
};
