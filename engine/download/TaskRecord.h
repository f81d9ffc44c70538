#pragma once

#include <cstdint>
#include <string>

// Stored as its number in the task list.
enum class DownloadStatus { Waiting = 0, Downloading = 1, Finished = 2, Failed = 3 };

// One download job. The fields bear the names of the task list's keys.
struct TaskRecord {
    // In characters; enforced where a text comes in.
    static constexpr std::size_t kMaxUrlLength = 2082;
    static constexpr std::size_t kMaxPathLength = 260;
    // Of the save paths that Kestrune makes, which the player and the converter must be able to open.
    static constexpr std::size_t kMaxMadePathLength = 259;
    static constexpr std::size_t kMaxDetailLength = 255;

    std::uint32_t TaskID = 0;
    // The URL.
    std::string InputFilePath;
    // The save path of the finished file.
    std::string OutputFilePath;
    // As the server last reported it, when the task was made or during a download; 0 while none is known.
    std::uint64_t FileSize = 0;
    std::string FileDetail;
    DownloadStatus TaskStatus = DownloadStatus::Waiting;
    // Seen in the traffic rather than typed, so nobody chose it: its download keeps no web page, and no redirect leads
    // it to this machine.
    bool Captured = false;
};
