#pragma once

#include "platform/core/Messages.h"

// The main program's private messages.
enum : platform::MessageId {
    WM_ADD_TASK = 3026,
    WM_ADAPTER_DETECT_DONE = 3027,
    WM_DOWNLOAD_NOTIFY = 3028,
    WM_URL_PROBE_DONE = 3030,
    WM_HIDE_SPLASH = 3037,
    WM_CATEGORY_CLICK = 3038,
    WM_RUN_UPDATER = 3041,
};
