#include "updater/WizardDlg.h"

#include "engine/settings/CurrentVersion.h"
#include "engine/settings/StoredProxy.h"
#include "platform/core/Files.h"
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
#include <filesystem>

namespace {

using namespace std::chrono_literals;
using platform::IsFile;
using platform::ReadFile;
using support::WaitUntil;

constexpr char kOldVersion[] = "2.0.20070925";
constexpr char kLeavesAMark[] = "#!/bin/sh\ntouch \"$0.ran\"\n";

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
    for (const char* leftover : {".new-a1b2c3", "system/drivers/.new-d4e5f6", "Update/driver"})
        support::WriteFile(m_suite / leftover, driver.substr(0, 1000));
    // A link in the place of a part file must not lead the download elsewhere.
    support::WriteFile(m_suite / "victim", "victim");
    std::filesystem::create_symlink(m_suite / "victim", m_suite / "Update/last.DN");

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
    EXPECT_FALSE(IsFile(m_suite / "Update/huge") || IsFile(m_suite / "Update/huge.DN"));
}

TEST_F(Wizard, InstallsAnOlderProgramOnlyForAnUpdateToAnOlderVersion)
{
    const std::string program = ReadFile(SUITE_FOLDER "Nivvick").value();
    const std::string older = support::Replaced(program, kOldVersion, "2.0.20060925");
    support::WriteFile(m_suite / "program", program);
    m_server.Offer("program", older);

    OpenAndDownload();
    EXPECT_TRUE(ComesToShow(strings::kUpdateFailed));
    EXPECT_TRUE(ReadFile(m_suite / "program") == program);
    EXPECT_EQ(Version(), kOldVersion);

    SetVersion("2.0.20090101");
    OpenAndDownload();
    EXPECT_TRUE(Texts().contains("Current version: 2.0.20090101  New version: 2.0.20080925"));
    EXPECT_TRUE(ComesToRestartKestrune());
    EXPECT_TRUE(ReadFile(m_suite / "program") == older);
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
        for (const char* name : {"WinPcap.exe", "WinPcap.exe.ran", "Update/WinPcap.exe.ran", "Kestrune.ran"})
            EXPECT_FALSE(IsFile(m_suite / name)) << name;
        EXPECT_EQ(Version(), kOldVersion);
    }
    EXPECT_TRUE(IsFile(m_suite / "earlier"));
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
    EXPECT_EQ(Version(), kOldVersion);
}

} // namespace
