#pragma once

// The main program's string table.
namespace strings {

inline constexpr char kProgramName[] = "Kestrune";
inline constexpr char kAboutItem[] = "&About Kestrune...";

// Starting
inline constexpr char kAlreadyRunning[] = "Kestrune is already running.";
inline constexpr char kInitFailed[] =
    "Failed to initialize Kestrune. Please ensure the internet connection is valid and try again.";
inline constexpr char kCaptureInitFailed[] = "Init WinpCap failed!";
inline constexpr char kNoAdapterFound[] = "No network adpter found!";
inline constexpr char kCaptureStartFailed[] = "Failed to start net capture!";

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
inline constexpr char kTaskListNotSaved[] = "Failed to save the task list.";

// The dialogs
inline constexpr char kOk[] = "OK";
inline constexpr char kCancel[] = "Cancel";
inline constexpr char kSelectFolder[] = "Please select a folder";
inline constexpr char kUrlMissing[] = "URL is invalid.";
inline constexpr char kUrlUnanswered[] = "Invaild URL.";
inline constexpr char kDirectoryInvalid[] = "The directory is invalid.";
inline constexpr char kFileNameInvalid[] = "File name is invalid.";
inline constexpr char kSearchTextMissing[] = "Please input the search key words.";

// The options
inline constexpr char kAdapterPage[] = "Network Adapter";
inline constexpr char kDownloadPage[] = "Download";
inline constexpr char kGeneralPage[] = "General";
inline constexpr char kNoAdapter[] = "No network adapter detected";
inline constexpr char kLocationInvalid[] = "Default download location is invalid.";
inline constexpr char kMaxTasksInvalid[] = "The number of download task at the same time is between 1 and 10.";

// Detecting the adapter
inline constexpr char kDetecting[] =
    "Testing internet connection to determine the best network adapter to use. Please waiting... ";
inline constexpr char kAdapterFound[] = "A network adapter was found that can use:";
inline constexpr char kDetectFailed[] =
    "Auto detect failed! Please ensure the internet connection is valid or you can set your adapter manually.";

// Updating
inline constexpr char kUpdateQuestion[] = "A new version of Kestrune is available. Would you like to update now?  "
                                          "If you choose Yes, Kestrune will be closed and update automatically.";
inline constexpr char kCurrentVersion[] = "Current version:";
inline constexpr char kNewVersion[] = "New version:";
inline constexpr char kUpdateFailed[] = "Update failed!";

} // namespace strings
