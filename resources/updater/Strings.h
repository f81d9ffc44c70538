#pragma once

// The update wizard's string table.
namespace strings {

inline constexpr char kApplicationTitle[] = "Kestrune Update";
inline constexpr char kAboutWizard[] = "&About Nivvick...";
inline constexpr char kChecking[] = "Kestrune is checking the new version, Please wait...";
inline constexpr char kCheckFailed[] = "Kestrune is failed to check the new version, Please try again.";
inline constexpr char kUpToDate[] = "Your version of Kestrune is up-to-date.";
inline constexpr char kUpdateAvailable[] = "A new version of Kestrune is available. ";
inline constexpr char kUpdateFailed[] = "Update failed, Please try again.";
inline constexpr char kDownloaded[] = "Downloaded";
inline constexpr char kDownloading[] = "Downloading";
inline constexpr char kConfirmQuit[] = "Update is not finished yet. Are you sure to quit?";
inline constexpr char kCurrentVersion[] = "Current version:";
inline constexpr char kNewVersion[] = "New version:";

} // namespace strings
