#include "updater/Updater.h"

#include "engine/download/PartFile.h"
#include "engine/settings/CurrentVersion.h"
#include "engine/settings/StoredProxy.h"
#include "platform/core/Files.h"
#include "platform/core/Process.h"
#include "platform/net/CaptureRights.h"
#include "updater/Installer.h"

#include <sys/stat.h>

#include <algorithm>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultProxyPort = 1;
constexpr std::chrono::seconds kRetryDelay(1);
constexpr std::chrono::milliseconds kProgressInterval(100);

// Often enough for the count of bytes to move on a slow line, and seldom enough not to hold a fast one back.
CHttpDownloader::ProgressFilter ReadableProgress()
{
    return [newPercent = PercentFilter(), due = Clock::time_point()](const DownloadProgress& progress) mutable {
        if (!newPercent(progress) && Clock::now() < due)
            return false;
        due = Clock::now() + kProgressInterval;
        return true;
    };
}

// Also what a download to the same path left before, which is never resumed.
void RemoveDownload(const std::string& path)
{
    RemovePartFile(path);
    platform::RemoveFile(path);
}

// The folder is the wizard's own, and a link in its place would lead the downloads and their removal into a folder of
// the user's: the link goes, and what it leads to stays. Anything else in its place stays too, and the update fails.
void CreateOwnFolder(const std::string& folder)
{
    // Without the final '/', which would take the link's target.
    const std::string path = folder.substr(0, folder.size() - 1);
    struct stat status {};
    if (lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
        platform::RemoveFile(path);
    platform::CreateFolder(path);
}

} // namespace

Updater::Updater(std::string suiteFolder)
    : m_suiteFolder(std::move(suiteFolder)), m_site(platform::Site::Load(m_suiteFolder))
{
    CreateOwnFolder(UpdateFolder(m_suiteFolder));
}

Updater::~Updater()
{
    RemoveDownloads();
}

void Updater::ReadCurrentVersion()
{
    m_currentVersion = CRegistryKey(kKestruneKey).ReadString(kCurrentVersionValue, "", kMaxVersionLength);
}

void Updater::LoadProxySettings(const std::stop_token& stop)
{
    m_engine.SetRetry(RetryMode::Unlimited, kRetryDelay);
    m_engine.SetProxy(StoredProxy().Read(CRegistryKey(kKestruneKey), kDefaultProxyPort, stop));
}

bool Updater::ReadManifest(const std::stop_token& stop)
{
    const std::optional<std::string> text = Download(m_site.ManifestUrl(), ManifestPath(), kLargestText, stop)
                                                ? ReadDownload(ManifestPath(), kLargestText)
                                                : std::nullopt;
    RemoveDownload(ManifestPath());
    if (!text)
        return false;
    const Manifest manifest = ParseManifest(*text);
    m_newVersion = manifest.Version;
    if (m_newVersion == m_currentVersion)
        return true;

    auto entries = manifest.Files ? PlanUpdate(m_suiteFolder, *manifest.Files, stop) : std::nullopt;
    if (!entries)
        return false;
    m_entries = std::move(*entries);
    return true;
}

bool Updater::DownloadNextFile(const platform::MessageTarget& window, platform::MessageId message,
                               const std::stop_token& stop)
{
    if (m_nextEntry == m_entries.size())
        return Fail();
    const UpdateFileEntry& entry = m_entries[m_nextEntry++];
    // The signature comes first, and tells whether the file is worth waiting for.
    m_engine.SetNotifyWindow({}, message);
    if (!Download(entry.Url + kSignatureSuffix, SignaturePath(entry.DownloadPath), kLargestSignature, stop) ||
        !SignatureAdmits(entry, m_site.Publishers))
        return Fail();
    m_engine.SetNotifyWindow(window, message, ReadableProgress());
    if (!Download(entry.Url, entry.DownloadPath, kLargestFile, stop) || !MayInstall(entry, m_site.Publishers))
        return Fail();
    return true;
}

bool Updater::InstallFiles()
{
    const auto install = [&](const UpdateFileEntry& entry) { return InstallFile(entry, m_site.Publishers); };
    if (!std::ranges::all_of(m_entries, install) ||
        !CRegistryKey(kKestruneKey).WriteString(kCurrentVersionValue, m_newVersion))
        return Fail();
    return true;
}

void Updater::RunMainProgram() const
{
    platform::StartProgram({platform::KestruneStartPath(m_suiteFolder)});
}

std::string Updater::ManifestPath() const
{
    return UpdateFolder(m_suiteFolder) + "FLVVersion.ini";
}

bool Updater::Fail()
{
    RemoveDownloads();
    return false;
}

void Updater::RemoveDownloads() const
{
    RemoveDownload(ManifestPath());
    for (const UpdateFileEntry& entry : m_entries) {
        RemoveDownload(entry.DownloadPath);
        RemoveDownload(SignaturePath(entry.DownloadPath));
    }
}

bool Updater::Download(std::string_view url, std::string_view path, std::uint64_t sizeLimit,
                       const std::stop_token& stop)
{
    const std::stop_callback stopEngine(stop, [this] { m_engine.Stop(); });
    m_engine.SetSizeLimit(sizeLimit);
    // What an earlier update left in the update folder would send the download to another name.
    const std::string target(path);
    RemoveDownload(target);
    const DownloadResult result = m_engine.Download(0, url, path, /*noResume=*/true);
    if (result == DownloadResult::Done && m_engine.SavedPath() != target) {
        platform::RemoveFile(m_engine.SavedPath());
        return false;
    }
    return result == DownloadResult::Done;
}
