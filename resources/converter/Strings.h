#pragma once

// The converter's string table.
namespace strings {

inline constexpr char kProgramName[] = "Tarnwick";
inline constexpr char kProgramVersion[] = "2.0";
inline constexpr char kAboutItem[] = "&About Tarnwick...";

// Messages
inline constexpr char kAlreadyRunning[] = "Tarnwick is already running.";
inline constexpr char kPlayFailed[] = "Failed to play FLV file.";
inline constexpr char kActionFailed[] = "System catch en error! The action failed.";
inline constexpr char kNoStream[] = "Output file at least have one stream, video or audio.";
inline constexpr char kNoProfile[] =
    "No profile to find that accord with media type you set. Please try other media type or Widows Media version.";
inline constexpr char kFileIsPlaying[] = "The file you selected is playing. Please stop it before delete it.";
inline constexpr char kConvertFailed[] = "Failed to convert FLV file.";
inline constexpr char kPathTooLong[] = "A path of more than 259 characters cannot be used.";
inline constexpr char kListNotSaved[] = "Failed to save the file list.";

// The filters of the output file dialog
inline constexpr char kWmvFilter[] = "Windows Media file (*.wmv)|*.wmv|All files (*.*)|*.*||";
inline constexpr char kWmaFilter[] = "Windows Media file (*.wma)|*.wma|All files (*.*)|*.*||";

// The states of a row
inline constexpr char kReady[] = "Ready";
inline constexpr char kPlaying[] = "Playing";
inline constexpr char kPaused[] = "Pause";
inline constexpr char kCompleted[] = "Completed";

// Tooltips
inline constexpr char kBrowseTip[] = "Browse the flv file in harddisk";
inline constexpr char kDeleteTip[] = "Delete selected flv file from list";
inline constexpr char kDeleteAllTip[] = "Delete all flv file from list";
inline constexpr char kBrowseOutputTip[] = "Browse";
inline constexpr char kDefaultFolderTip[] = "Set as default output directory";
inline constexpr char kPlayTip[] = "Play";
inline constexpr char kPauseTip[] = "Pause";
inline constexpr char kStopPreviewTip[] = "Stop";
inline constexpr char kStartTip[] = "Start convert";
inline constexpr char kNextTip[] = "Skip current file";
inline constexpr char kStopTip[] = "Stop convert";
inline constexpr char kCancelTip[] = "Quit the program";

} // namespace strings
