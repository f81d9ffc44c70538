#include "updater/WizardDlg.h"

#include "engine/settings/CurrentVersion.h"
#include "engine/settings/StoredProxy.h"
#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "resources/updater/Strings.h"
#include "tests/support/Proxies.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/SecretService.h"
#include "tests/support/Wait.h"
#include "tests/support/Widgets.h"
#include "tests/updater/UpdateServer.h"

#include <gmock/gmock.h>

#include <QLabel>
#include <QProgressBar>

#include <sys/stat.h>

#include <csignal>
#include <ctime>
#include <filesystem>

namespace {

using namespace std::chrono_literals;
using platform::IsFile;
using platform::ReadFile;
using support::WaitUntil;

constexpr char kOldVersion[] = "2.0.20070925";
constexpr char kLeavesAMark[] = "#!/bin/sh\ntouch \"$0.ran\"\n";

// What the responses to all but the manifest and the signatures brought, by a log in nginx's "combined" format:
// 127.0.0.1 - - [30/Dec/2026:12:00:00 +0000] "GET /file0 HTTP/1.1" 200 16777216 "-" "-"
std::uint64_t FileBytesServed(const std::string& log)
{
    enum Field { Path = 6, Bytes = 9 };
    std::uint64_t bytes = 0;
    for (const std::string_view line : platform::Split(log, "\n")) {
        const std::vector<std::string_view> fields = platform::Split(line, " ");
        if (fields.size() > Bytes && !fields[Path].ends_with(".minisig") && !fields[Path].ends_with(".ini"))
            bytes += platform::ParseUnsigned(fields[Bytes]).value();
    }
    return bytes;
}

class Wizard : public testing::Test {
protected:
    Wizard()
    {
        m_server.WriteSite(m_suite.Path());
        SetVersion(kOldVersion);
        support::WriteFile(m_suite / "Kestrune", kLeavesAMark);
        chmod((m_suite / "Kestrune").c_str(), platform::kProgramFile);
    }

    static void SetVersion(std::string_view version)
    {
        CRegistryKey(kKestruneKey).WriteString(kCurrentVersionValue, version);
    }
    static std::string Version() { return CRegistryKey(kKestruneKey).ReadString(kCurrentVersionValue, "", 99); }

    static void StoreProxy(std::uint16_t port)
    {
        CRegistryKey key(kKestruneKey);
        StoredProxy().Write(key, {true, "127.0.0.1", port, ProxyType::Http, "user", "secret"});
    }

    void Open() { m_dialog.emplace(m_suite.Path()).show(); }
    QAbstractButton& Button(const char* label) { return support::Child(*m_dialog, label); }

    QStringList Texts() const
    {
        QStringList texts;
        for (const QLabel* label : m_dialog->findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }

    bool ComesToShow(const QString& text)
    {
        return WaitUntil([&] { return Texts().contains(text); });
    }

    void OpenAndDownload()
    {
        Open();
        ASSERT_TRUE(ComesToShow(strings::kUpdateAvailable));
        Button("Download").click();
    }

    bool ComesToRestartKestrune()
    {
        return WaitUntil([&] { return !m_dialog->isVisible() && IsFile(m_suite / "Kestrune.ran"); });
    }

    // Well within the time-outs of the network and of the keyring.
    void ExpectCancelToAskAndEndAtOnce()
    {
        const auto start = std::chrono::steady_clock::now();
        Button("Cancel").click();
        EXPECT_FALSE(m_dialog->isVisible());
        m_dialog.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
        EXPECT_THAT(m_user.TakeMessages(), testing::ElementsAre(strings::kConfirmQuit));
    }

    const support::Nginx m_web;
    UpdateServer m_server{m_web};
    const support::TempFolder m_suite;
    support::DialogUser m_user;
    std::optional<CWizardDlg> m_dialog;
};

TEST_F(Wizard, InstallsTheFilesInOrderThenRestartsKestrune)
{
    const std::string driver = support::RandomBytes(300'000);
    m_server.Offer("driver", driver, "TRUE", "WINSYSDIR\\drivers", "/slow/");
    m_server.Offer("skipped", "skipped", "FALSE");
    m_server.Offer("WinPcap.exe", "#!/bin/sh\ncd \"${0%/*}\" && test -f system/drivers/driver && test ! -f last");
    m_server.Offer("last", "last");
    // What an installation that was killed left behind.
    for (const char* leftover : {".new-a1b2c3", "system/drivers/.new-d4e5f6", "Update/0-driver.DN"})
        support::WriteFile(m_suite / leftover, driver.substr(0, 1000));
    // A link in the place of a part file must not lead the download elsewhere.
    support::WriteFile(m_suite / "victim", "victim");
    std::filesystem::create_symlink(m_suite / "victim", m_suite / "Update/3-last.DN");

    OpenAndDownload();
    EXPECT_TRUE(Texts().contains("Current version: 2.0.20070925  New version: 2.0.20080925"));
    ASSERT_TRUE(ComesToRestartKestrune());

    EXPECT_EQ(ReadFile(m_suite / "system/drivers/driver"), driver);
    EXPECT_EQ(ReadFile(m_suite / "last"), "last");
    EXPECT_EQ(ReadFile(m_suite / "victim"), "victim");
    EXPECT_FALSE(IsFile(m_suite / "skipped"));
    EXPECT_EQ(Version(), UpdateServer::kVersion);
    EXPECT_TRUE(std::filesystem::is_empty(m_suite / "Update"));
    EXPECT_FALSE(IsFile(m_suite / ".new-a1b2c3") || IsFile(m_suite / "system/drivers/.new-d4e5f6"));
    EXPECT_THAT(Texts(), testing::IsSupersetOf({"Downloading last (3/3)", "Downloaded:   0.0KB (0.0MB) 100% "}));
    EXPECT_THAT(m_user.TakeMessages(), testing::IsEmpty());
}

TEST_F(Wizard, IsUpToDateWithTheSameVersionOrWithNothingToInstall)
{
    m_server.Offer("skipped", "skipped", "FALSE");
    Open();
    EXPECT_TRUE(ComesToShow(strings::kUpToDate));
    EXPECT_EQ(Version(), kOldVersion);

    m_server.Offer("bad", "bad", "TRUE", "NOWHERE");
    SetVersion(UpdateServer::kVersion);
    Open();
    EXPECT_TRUE(ComesToShow(strings::kUpToDate));
    EXPECT_FALSE(Button("Download").isVisible());
}

TEST_F(Wizard, TheCheckFailsForANameThatClimbsOutNoManifestOrNoServer)
{
    m_server.Offer("../climber", kLeavesAMark);
    Open();
    EXPECT_TRUE(ComesToShow(strings::kCheckFailed));
    EXPECT_FALSE(Button("Download").isVisible());

    std::filesystem::remove_all(m_web.FilePath("/update"));
    Open();
    EXPECT_TRUE(ComesToShow(strings::kCheckFailed));

    platform::RemoveFile(m_suite / "Site.ini");
    Open();
    EXPECT_TRUE(Texts().contains(strings::kCheckFailed));
    EXPECT_EQ(Version(), kOldVersion);
}

TEST_F(Wizard, RefusesADownloadAnnouncedAsTooLargeAndStoresNothingOfIt)
{
    std::filesystem::resize_file(m_web.FilePath("/update/Kestrune/FLVVersion.ini"), 1'500'000'000);
    Open();
    EXPECT_TRUE(ComesToShow(strings::kCheckFailed));
    EXPECT_TRUE(std::filesystem::is_empty(m_suite / "Update"));

    m_server.Offer("huge", "huge");
    std::filesystem::resize_file(m_web.FilePath("/huge"), (1 << 30) + 1);
    OpenAndDownload();
    EXPECT_TRUE(ComesToShow(strings::kUpdateFailed));
    EXPECT_FALSE(IsFile(m_suite / "Update/0-huge") || IsFile(m_suite / "Update/0-huge.DN"));
}

TEST_F(Wizard, RefusesAFileSignedBeforeTheInstalledOneWhateverTheManifestSays)
{
    const support::Publisher& publisher = m_server.Publisher();
    const std::string site = ReadFile(m_suite / "Site.ini").value();
    // The earlier release still trusts a key that has been retired since.
    const std::string earlier = site + "," + support::Publisher().PublicKey();
    const std::string later = site + "\nHomePage=http://orvanel.example/later/";
    const auto offer = [&](const std::string& content, const std::string& signature) {
        m_server.WithdrawAll();
        m_server.Offer("Site.ini", content);
        m_web.Serve("/Site.ini.minisig", signature);
        SetVersion(kOldVersion);
        platform::RemoveFile(m_suite / "Kestrune.ran");
        OpenAndDownload();
    };
    const std::string earlierSignature = publisher.SignAt(std::time(nullptr) - 365 * 86400, "Site.ini", earlier);

    offer(later, publisher.Sign("Site.ini", later));
    ASSERT_TRUE(ComesToRestartKestrune());
    offer(earlier, earlierSignature);
    EXPECT_TRUE(ComesToShow(strings::kUpdateFailed));
    EXPECT_EQ(ReadFile(m_suite / "Site.ini"), later);
    EXPECT_EQ(Version(), kOldVersion);

    // A roll-back.
    offer(earlier, publisher.Sign("Site.ini", earlier));
    EXPECT_TRUE(ComesToRestartKestrune());
    EXPECT_EQ(ReadFile(m_suite / "Site.ini"), earlier);
}

TEST_F(Wizard, AnOlderProgramIsRefusedWhateverVersionTheManifestStates)
{
    const std::string program = ReadFile(SUITE_FOLDER "Nivvick").value();
    const std::string older = support::Replaced(program, kOldVersion, "2.0.20060925");
    support::WriteFile(m_suite / "program", program);
    m_server.Offer("program", older);
    // The manifest's version is newer than the current one, and then older.
    for (const char* current : {kOldVersion, "2.0.20090101"}) {
        SCOPED_TRACE(current);
        SetVersion(current);
        OpenAndDownload();
        EXPECT_TRUE(ComesToShow(strings::kUpdateFailed));
        EXPECT_TRUE(ReadFile(m_suite / "program") == program);
        EXPECT_EQ(Version(), current);
    }
}

TEST_F(Wizard, FetchesNoFileWhoseSignatureFailsAndKeepsNothingOfAFailedUpdate)
{
    constexpr std::uint64_t kFileSize = 16 << 20;
    constexpr std::uint64_t kMebibyte = 1 << 20;
    // A server of its own, whose log counts the bytes of each response.
    const support::Nginx web({.directives = "access_log served.log combined;"});
    const auto filesServed = [&] { return FileBytesServed(ReadFile(web.FilePath("/../served.log")).value_or("")); };
    UpdateServer server(web);
    server.WriteSite(m_suite.Path());
    const support::Publisher& publisher = server.Publisher();
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i) {
        names.push_back("file" + std::to_string(i));
        server.Offer(names.back(), "");
        std::filesystem::resize_file(web.FilePath("/" + names.back()), kFileSize);
    }
    const support::Publisher stranger;
    support::WriteFile(m_suite / "file0.minisig", publisher.Sign("file0", "installed"));

    const struct {
        const char* fault;
        std::function<std::string(const std::string&)> sign;
        int fetched;
    } cases[] = {
        {"junk", [](const std::string&) { return support::RandomBytes(500); }, 0},
        {"cut short", [&](const std::string& name) { return publisher.Sign(name, "").substr(0, 200); }, 0},
        {"unknown key", [&](const std::string& name) { return stranger.Sign(name, ""); }, 0},
        {"another name", [&](const std::string&) { return publisher.Sign("file", ""); }, 0},
        {"older than the installed file's",
         [&](const std::string& name) { return publisher.SignAt(std::time(nullptr) - 60, name, ""); }, 0},
        {"another file", [&](const std::string& name) { return publisher.Sign(name, "another file"); }, 1},
    };
    for (const auto& [fault, sign, fetched] : cases) {
        SCOPED_TRACE(fault);
        for (const std::string& name : names)
            web.Serve("/" + name + ".minisig", sign(name));
        for (const char* leftover :
             {"Update/0-file0.DN", "Update/1-file1", "Update/2-file2.minisig", "Update/FLVVersion.ini"})
            support::WriteFile(m_suite / leftover, "of an earlier attempt");
        const std::uint64_t before = filesServed();
        OpenAndDownload();
        EXPECT_TRUE(ComesToShow(strings::kUpdateFailed));
        EXPECT_TRUE(WaitUntil([&] { return filesServed() - before >= fetched * kFileSize; }));
        EXPECT_LT(filesServed() - before, fetched * kFileSize + kMebibyte);
        EXPECT_TRUE(std::filesystem::is_empty(m_suite / "Update"));
        EXPECT_EQ(Version(), kOldVersion);
    }
}

TEST_F(Wizard, NeitherInstallsNorRunsWhatNoPublisherSigned)
{
    const auto serveSignature = [&](const std::string& text) { m_web.Serve("/WinPcap.exe.minisig", text); };
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"no publishers", [&] { m_server.WriteSite(m_suite.Path(), ""); }},
        {"changed file", [&] { serveSignature(m_server.Publisher().Sign("WinPcap.exe", "#!/bin/sh\n")); }},
        {"unknown key", [&] { serveSignature(support::Publisher().Sign("WinPcap.exe", kLeavesAMark)); }},
        {"another name", [&] { serveSignature(m_server.Publisher().Sign("other", kLeavesAMark)); }},
        {"no signature", [&] { platform::RemoveFile(m_web.FilePath("/WinPcap.exe.minisig")); }},
    };
    m_server.Offer("earlier", "earlier");
    m_server.Offer("WinPcap.exe", kLeavesAMark);
    for (const auto& [fault, commit] : cases) {
        SCOPED_TRACE(fault);
        m_server.WriteSite(m_suite.Path());
        commit();
        OpenAndDownload();
        EXPECT_TRUE(ComesToShow(strings::kUpdateFailed));
        EXPECT_FALSE(Button("Download").isEnabled());
        for (const char* name :
             {"earlier", "WinPcap.exe", "WinPcap.exe.ran", "Update/1-WinPcap.exe.ran", "Kestrune.ran"})
            EXPECT_FALSE(IsFile(m_suite / name)) << name;
        EXPECT_TRUE(std::filesystem::is_empty(m_suite / "Update"));
        EXPECT_EQ(Version(), kOldVersion);
    }
}

TEST_F(Wizard, RemovesNoFileOfTheUsersInTheUpdateFolderOrWhereALinkInItsPlaceLeads)
{
    const support::TempFolder elsewhere;
    support::WriteFile(elsewhere / "notes", "notes");
    std::filesystem::create_symlink(elsewhere.Path(), m_suite / "Update");
    m_server.Offer("file", "file");
    m_web.Serve("/file.minisig", "junk");
    OpenAndDownload();
    EXPECT_TRUE(ComesToShow(strings::kUpdateFailed));
    m_dialog.reset();
    EXPECT_EQ(ReadFile(elsewhere / "notes"), "notes");
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::symlink_status(m_suite / "Update")));

    support::WriteFile(m_suite / "Update/notes", "notes");
    m_server.WithdrawAll();
    m_server.Offer("file", "file");
    OpenAndDownload();
    EXPECT_TRUE(ComesToRestartKestrune());
    m_dialog.reset();
    EXPECT_EQ(ReadFile(m_suite / "Update/notes"), "notes");
    using Entries = std::filesystem::directory_iterator;
    EXPECT_EQ(std::distance(Entries(m_suite / "Update"), Entries()), 1);

    // Nothing else is taken for the folder.
    std::filesystem::remove_all(m_suite / "Update");
    support::WriteFile(m_suite / "Update", "notes");
    SetVersion(kOldVersion);
    Open();
    EXPECT_TRUE(ComesToShow(strings::kCheckFailed));
    EXPECT_EQ(ReadFile(m_suite / "Update"), "notes");
}

TEST_F(Wizard, DownloadsThroughTheStoredProxy)
{
    const support::SecretService keyring;
    const support::Tinyproxy proxy("user", "secret");
    StoreProxy(proxy.Port());
    m_server.Offer("file", "file");

    OpenAndDownload();
    EXPECT_TRUE(ComesToRestartKestrune());
    EXPECT_THAT(proxy.Log(), testing::HasSubstr("/file.minisig"));
}

TEST_F(Wizard, RetriesASilentServerUntilCancelled)
{
    const support::ScriptedServer server([](support::ScriptedServer::Connection& connection) {
        if (connection.Number() > 0)
            connection.Hold();
    });
    support::WriteFile(m_suite / "Site.ini", "[Site]\nUpdateServer=" + server.Url("/"));
    Open();
    ASSERT_TRUE(WaitUntil([&] { return server.Received().size() > 1; }));
    EXPECT_TRUE(Texts().contains(strings::kChecking));
    ExpectCancelToAskAndEndAtOnce();
}

TEST_F(Wizard, CancelDoesNotWaitForTheKeyring)
{
    support::SecretService keyring;
    StoreProxy(m_web.Port());
    keyring.Daemon().Signal(SIGSTOP);
    Open();
    ExpectCancelToAskAndEndAtOnce();
    keyring.Daemon().Signal(SIGCONT);
}

TEST_F(Wizard, ACancelledDownloadInstallsNothing)
{
    m_server.Offer("small", "small");
    m_server.Offer("large", support::RandomBytes(8'000'000), "TRUE", "TARGETDIR", "/slow/");
    OpenAndDownload();
    ASSERT_TRUE(ComesToShow("Downloading large (2/2)"));
    ASSERT_TRUE(WaitUntil([&] { return m_dialog->findChild<QProgressBar*>()->value() > 0; }));
    ExpectCancelToAskAndEndAtOnce();
    EXPECT_FALSE(IsFile(m_suite / "small"));
    EXPECT_TRUE(std::filesystem::is_empty(m_suite / "Update"));
    EXPECT_EQ(Version(), kOldVersion);
}

} // namespace
