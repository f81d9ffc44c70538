#pragma once

// The main program's string table.
namespace strings {

inline constexpr char kProgramName[] = "Kestrune";
inline constexpr char kAboutItem[] = "&About Kestrune...";

// Starting
inline constexpr char kAlreadyRunning[] = "Kestrune is already running.";
inline constexpr char kInitFailed[] =
    "Failed to initialize Kestrune. Please ensure the internet connection is valid and try again.";

// The lists
inline constexpr char kDownloading[] = "Downloading";
inline constexpr char kDownloaded[] = "Downloaded";
inline constexpr char kStatus[] = "Status";
inline constexpr char kUrl[] = "URL";
inline constexpr char kSize[] = "Size";
inline constexpr char kDuration[] = "Duration";
inline constexpr char kFileName[] = "File name";
inline constexpr char kDate[] = "Date";
inline constexpr char kDetail[] = "Detail";
inline constexpr char kNewUrl[] = "New URL:";
inline constexpr char kTaskNotFound[] = "The task you were looking for was not found.";

// Updating
inline constexpr char kUpdateQuestion[] = "A new version of Kestrune is available. Would you like to update now?  "
                                          "If you choose Yes, Kestrune will be closed and update automatically.";
inline constexpr char kCurrentVersion[] = "Current version:";
inline constexpr char kNewVersion[] = "New version:";
inline constexpr char kUpdateFailed[] = "Update failed!";

} // namespace strings
