#pragma once

#include "engine/download/HttpDownloader.h"
#include "platform/core/Files.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>

// A connection that brings these bytes, at most `step` at a time, and then ends.
inline SockReader ReaderOf(std::string bytes, std::size_t step = 1000)
{
    const auto source = [bytes = std::move(bytes), step, at = std::size_t()](std::span<char> space) mutable {
        const std::size_t count = bytes.copy(space.data(), std::min(step, space.size()), at);
        at += count;
        return count;
    };
    return {source, 1024};
}

// An engine and a place for its download.
class DownloadFixture : public testing::Test {
protected:
    static constexpr std::uint32_t kId = 7;

    DownloadResult Download(const std::string& url, bool noResume = false)
    {
        return m_engine.Download(kId, url, m_path, noResume);
    }

    std::optional<std::string> Saved() const { return platform::ReadFile(m_path); }
    std::optional<std::string> Part() const { return platform::ReadFile(PartFilePath(m_path)); }
    void WritePart(std::string_view bytes) const { support::WriteFile(PartFilePath(m_path), bytes); }

    void RemoveFiles() const
    {
        platform::RemoveFile(m_path);
        platform::RemoveFile(PartFilePath(m_path));
    }

    support::TempFolder m_folder;
    std::string m_path = m_folder / "video.flv";
    CHttpDownloader m_engine;
};
