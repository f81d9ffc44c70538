#pragma once

// The player's string table.
namespace strings {

inline constexpr char kProgramName[] = "Lumbrel";
inline constexpr char kVersion[] = "2.0";
inline constexpr char kFileFilter[] = "Flash Video Files (*.flv)|*.flv|All files (*.*)|*.*||";

// Messages
inline constexpr char kAlreadyRunning[] = "Lumbrel is already running.";
inline constexpr char kPlayFailed[] = "Failed to play media file. Please check the file is supported.";
inline constexpr char kGraphError[] = "System catch en error! The action failed.";

// Menus
inline constexpr char kFileMenu[] = "&File";
inline constexpr char kOpen[] = "Open";
inline constexpr char kExit[] = "E&xit";
inline constexpr char kViewMenu[] = "&View";
inline constexpr char kNormalSize[] = "Normal size";
inline constexpr char kDoubleSize[] = "Double size";
inline constexpr char kFullScreen[] = "Full screen";
inline constexpr char kAlwaysOnTop[] = "Always on top";
inline constexpr char kPlayMenu[] = "&Play";
inline constexpr char kPlayPause[] = "Play/Pause";
inline constexpr char kStop[] = "Stop";
inline constexpr char kFastPlay[] = "Fast play";
inline constexpr char kVolume[] = "Volume";
inline constexpr char kVolumeUp[] = "Up";
inline constexpr char kVolumeDown[] = "Down";
inline constexpr char kMute[] = "Mute";
inline constexpr char kHelpMenu[] = "&Help";
inline constexpr char kOnlineHelp[] = "Online help";
inline constexpr char kMailSupport[] = "Mail support";
inline constexpr char kHomePage[] = "Home page";
inline constexpr char kAboutItem[] = "&About Lumbrel...";
inline constexpr char kAboutContextItem[] = "About Lumbrel";

// What a screen reader calls the controls of the bar
inline constexpr char kPlay[] = "Play";
inline constexpr char kPause[] = "Pause";
inline constexpr char kPrevious[] = "Previous";
inline constexpr char kNext[] = "Next";
inline constexpr char kUnmute[] = "Unmute";
inline constexpr char kSeekThumb[] = "Position";
inline constexpr char kVolumeThumb[] = "Volume level";

// The snapshot dialog
inline constexpr char kSnapshot[] = "Snapshot";
inline constexpr char kSaveAs[] = "Save as";
inline constexpr char kCancel[] = "Cancel";
inline constexpr char kSnapshotFailed[] = "Get Snapshot failed!";
inline constexpr char kSnapshotFailedCaption[] = "Moxvane";

} // namespace strings
