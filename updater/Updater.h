#pragma once

#include "engine/download/HttpDownloader.h"
#include "platform/core/Site.h"
#include "updater/UpdatePlan.h"

// One update of the suite in a folder, step by step from the check to the restart. One thread at a time uses it; a
// stop request ends the step that was given it at once. Of the update folder's files it removes only the downloads that
// it makes, and keeps none of them after a failure or past its end.
class Updater {
public:
    explicit Updater(std::string suiteFolder);
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;
    ~Updater();

    bool HasServer() const { return !m_site.ManifestUrl().empty(); }
    const std::string& CurrentVersion() const { return m_currentVersion; }
    const std::string& NewVersion() const { return m_newVersion; }
    // None after a check means that the suite is up to date.
    std::size_t FileCount() const { return m_entries.size(); }

    void ReadCurrentVersion();
    void LoadProxySettings(const std::stop_token& stop);
    // False when the check came to no result.
    bool ReadManifest(const std::stop_token& stop);
    // With its signature, which must admit the file before it is fetched; the file must pass as soon as it is there.
    // The file's progress is sent to the window. A failure ends the update and removes its downloads.
    bool DownloadNextFile(const platform::MessageTarget& window, platform::MessageId message,
                          const std::stop_token& stop);
    // Ends at the first failure: what is installed by then stays, the version is not written, and the downloads go.
    bool InstallFiles();
    void RunMainProgram() const;

private:
    std::string ManifestPath() const;
    // Always false.
    bool Fail();
    // Those of the manifest and of every file that the update brings, also a part that an earlier attempt left.
    void RemoveDownloads() const;
    // A file that the server announces as larger than the limit is refused before anything is written.
    bool Download(std::string_view url, std::string_view path, std::uint64_t sizeLimit, const std::stop_token& stop);

    const std::string m_suiteFolder;
    const platform::Site m_site;
    std::string m_currentVersion;
    std::string m_newVersion;
    std::vector<UpdateFileEntry> m_entries;
    std::size_t m_nextEntry = 0;
    CHttpDownloader m_engine;
};
