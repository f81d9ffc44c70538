// From Kestrune's question to its restart, with the real programs and a user who is not root.

#include "engine/settings/CurrentVersion.h"
#include "platform/core/Files.h"
#include "tests/support/Proxies.h"
#include "tests/support/SecretService.h"
#include "tests/support/UserSession.h"
#include "tests/support/Wait.h"
#include "tests/updater/UpdateServer.h"

#include <gmock/gmock.h>

#include <map>

namespace {

using platform::ReadFile;
using support::WaitUntil;

constexpr char kWizardTitle[] = "Kestrune Update Wizard";

class Update : public testing::Test {
protected:
    Update() { m_server.WriteSite(m_session.suite.Path()); }

    // Only the first eight characters change, since the compiler may store a short text in pieces of that size.
    std::string NextVersionOf(const std::string& name) const
    {
        return support::Replaced(ReadFile(m_session.suite / name).value(), "2.0.2007", "2.0.2008");
    }

    std::string Version() const { return m_session.Settings().ReadString(kCurrentVersionValue, "", kMaxVersionLength); }

    support::UserSession m_session;
    const support::Desktop& m_desktop = m_session.desktop;
    UpdateServer m_server{m_session.server};
};

TEST_F(Update, ReplacesKestruneALibraryAndTheWizardAndKestruneCapturesAgain)
{
    std::map<std::string, std::string> files;
    for (const char* name : {"libHobrin.so", "Kestrune", "Nivvick"})
        m_server.Offer(name, files[name] = NextVersionOf(name), UpdateServer::kVersion);
    m_server.Offer("KestruneLauncher", "would lose the right to capture", "2.0.20070925");
    support::ChildProcess& old = m_session.StartKestrune();

    m_desktop.Click("Yes");
    EXPECT_EQ(old.Wait(), 0);
    m_desktop.Find("Current version: 2.0.20070925  New version: 2.0.20080925");
    m_desktop.Click("Download");
    m_desktop.Find("Option");
    m_desktop.FindWindow("Kestrune");

    EXPECT_TRUE(WaitUntil([&] { return !m_desktop.HasWindow(kWizardTitle); }));
    for (const auto& [name, content] : files)
        EXPECT_TRUE(ReadFile(m_session.suite / name) == content) << name;
    EXPECT_EQ(Version(), UpdateServer::kVersion);
    m_session.Browse(m_session.server.Serve("/clip.flv", support::RandomBytes(5000)));
    EXPECT_TRUE(WaitUntil([&] { return platform::IsFile(m_session.Download("clip.flv")); }));
    EXPECT_FALSE(m_desktop.Shows("Yes"));

    m_desktop.Click("File");
    m_desktop.Click("Exit");
    EXPECT_TRUE(WaitUntil([&] { return m_desktop.Read().empty(); }));
}

TEST_F(Update, GoesThroughTheProxyOfKestrunesOptionsWhileKestruneRuns)
{
    const support::SecretService keyring;
    const support::Tinyproxy proxy("me", "sw0rdfish");
    const std::string library = NextVersionOf("libHobrin.so");
    m_server.Offer("libHobrin.so", library, UpdateServer::kVersion);
    m_server.Offer("notes", support::RandomBytes(1'000'000), "TRUE", "TARGETDIR", "/slow/");
    support::ChildProcess& kestrune = m_session.StartKestrune();
    m_desktop.Click("No");

    m_desktop.Click("Option");
    m_desktop.Click("Download");
    m_desktop.Click("Use Proxy");
    m_desktop.Type("\t127.0.0.1\t" + std::to_string(proxy.Port()) + "\t\tme\tsw0rdfish");
    m_desktop.Click("OK");
    ASSERT_TRUE(WaitUntil([&] { return m_session.Settings().ReadBinary("Proxy Password").has_value(); }));

    m_desktop.Click("Help");
    m_desktop.Click("Check Update");
    m_desktop.Click("Download");
    m_desktop.Find("Downloading notes (2/2)");
    m_desktop.Find("Kestrune is already running.");
    m_desktop.Click("OK");

    EXPECT_THAT(proxy.Log(), testing::HasSubstr("/libHobrin.so.minisig"));
    EXPECT_TRUE(ReadFile(m_session.suite / "libHobrin.so") == library);
    EXPECT_EQ(Version(), UpdateServer::kVersion);
    EXPECT_TRUE(kestrune.IsRunning());
}

} // namespace
