#pragma once

#include "platform/core/Messages.h"

// What the frame and its parts tell each other.

enum class PlayState { Stopped = 0, Playing = 1, Paused = 2 };
enum class WindowMode { Normal = 0, Double = 1, FullScreen = 2 };

enum CommandId {
    IDC_PREVIOUS = 105,
    IDC_NEXT = 106,
    IDC_FULL_SCREEN = 107,
    IDC_PLAY_PAUSE = 1000,
    IDC_MUTE = 1002,
    ID_OPEN_FILE = 32771,
    ID_NORMAL_SIZE = 32772,
    ID_DOUBLE_SIZE = 32773,
    ID_FULL_SCREEN = 32774,
    ID_PLAY_PAUSE = 32775,
    ID_STOP = 32776,
    ID_ALWAYS_ON_TOP = 32779,
    ID_ONLINE_HELP = 32781,
    ID_MAIL_SUPPORT = 32782,
    ID_HOME_PAGE = 32783,
    ID_VOLUME_UP = 32784,
    ID_VOLUME_DOWN = 32785,
    ID_MUTE = 32786,
    ID_FAST_PLAY = 32787,
    ID_SNAPSHOT = 32788,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
};

// Its data is a QPoint in the video view.
inline constexpr platform::MessageId WM_SHOW_CONTEXT_MENU = 3033;
// The data of these two is a ThumbPosition.
inline constexpr platform::MessageId WM_SEEK_TO = 3034;
inline constexpr platform::MessageId WM_SET_VOLUME = 3035;

// Where a thumb was dropped: `offset` pixels along a way of `travel`.
struct ThumbPosition {
    int travel = 0;
    int offset = 0;
};
