#include "updater/Installer.h"

#include "platform/core/Files.h"
#include "tests/support/Publisher.h"

#include <gmock/gmock.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <ctime>

namespace {

class Installer : public testing::Test {
protected:
    UpdateFileEntry Downloaded(const std::string& name, std::string_view content, const std::string& signature = {})
    {
        UpdateFileEntry entry = PlanUpdate(m_suite.Path(), {{name, "TRUE", "TARGETDIR"}}).value().front();
        support::WriteFile(entry.DownloadPath, content);
        support::WriteFile(SignaturePath(entry.DownloadPath),
                           signature.empty() ? m_publisher.Sign(name, content) : signature);
        return entry;
    }

    bool Install(const UpdateFileEntry& entry) const { return InstallFile(entry, {m_key}); }

    const support::TempFolder m_suite;
    const support::Publisher m_publisher;
    const std::string m_key = m_publisher.PublicKey();
};

TEST_F(Installer, KeepsTheOldModeAndMakesANewProgramExecutable)
{
    support::WriteFile(m_suite / "old", "old");
    chmod((m_suite / "old").c_str(), 0710);
    const struct {
        const char* name;
        const char* content;
        mode_t mode;
    } cases[] = {
        {"old", "text", 0710},
        {"text", "text", 0644},
        {"binary", "\177ELF", 0755},
        {"script", "#!/bin/sh", 0755},
    };
    for (const auto& row : cases) {
        EXPECT_TRUE(Install(Downloaded(row.name, row.content))) << row.name;
        EXPECT_EQ(platform::ReadFile(m_suite / row.name), row.content);
        EXPECT_EQ(platform::GetFileStatus(m_suite / row.name).value().permissions, row.mode) << row.name;
    }
}

TEST_F(Installer, AFullDiskLeavesTheOldFileWhole)
{
    support::WriteFile(m_suite / "file", "old");
    const UpdateFileEntry entry = Downloaded("file", support::RandomBytes(100'000));
    const auto installWithLittleRoom = [&] {
        const rlimit room{50'000, 50'000};
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &room);
        _exit(Install(entry));
    };
    EXPECT_EXIT(installWithLittleRoom(), testing::ExitedWithCode(false), "");
    EXPECT_EQ(platform::ReadFile(m_suite / "file"), "old");
    EXPECT_FALSE(platform::IsFile(SignaturePath(m_suite / "file")));
    EXPECT_TRUE(Install(entry));
}

TEST_F(Installer, RefusesASignatureOlderThanTheKeptOneAndWithoutOneAnOlderVersion)
{
    const std::string program = platform::ReadFile(SUITE_FOLDER "Nivvick").value();
    const std::string older = support::Replaced(program, "2.0.20070925", "2.0.20060925");
    constexpr std::time_t kKept = 1'200'000'000;
    const std::string kept = m_publisher.SignAt(kKept, "program", "what was installed");
    const struct {
        const char* what;
        std::optional<std::string> kept;
        const std::string& offered;
        std::string signature;
        bool installs;
    } cases[] = {
        {"an older version", {}, older, m_publisher.SignAt(kKept + 1, "program", older), false},
        {"the same version", {}, program, m_publisher.SignAt(kKept - 1, "program", program), true},
        {"an older version beside junk", "junk", older, m_publisher.SignAt(kKept + 1, "program", older), false},
        {"signed before the kept one", kept, program, m_publisher.SignAt(kKept - 1, "program", program), false},
        {"signed with the kept one", kept, program, m_publisher.SignAt(kKept, "program", program), true},
        {"an older version signed afresh", kept, older, m_publisher.SignAt(kKept + 1, "program", older), true},
        {"no time", {}, program, m_publisher.Sign("program", program, {"-t", "file:program"}), false},
    };
    const std::string keptPath = SignaturePath(m_suite / "program");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        support::WriteFile(m_suite / "program", program);
        platform::RemoveFile(keptPath);
        if (row.kept)
            support::WriteFile(keptPath, *row.kept);
        const UpdateFileEntry entry = Downloaded("program", row.offered, row.signature);

        EXPECT_EQ(Install(entry), row.installs);
        EXPECT_TRUE(platform::ReadFile(entry.DestinationPath) == (row.installs ? row.offered : program));
        EXPECT_EQ(platform::ReadFile(keptPath), row.installs ? row.signature : row.kept);
        EXPECT_EQ(platform::IsFile(entry.DownloadPath), !row.installs);
    }
}

TEST_F(Installer, TheInstallerMustEndWell)
{
    for (const char* content : {"#!/bin/sh\nexit 1", "#!/bin/sh\nkill -9 $$", "no program"})
        EXPECT_FALSE(Install(Downloaded("winpcap.EXE", content))) << content;
    EXPECT_TRUE(Install(Downloaded("winpcap.EXE", "#!/bin/sh\nsleep 0.1; touch \"$0.ran\"")));
    EXPECT_TRUE(platform::IsFile(m_suite / "winpcap.EXE.ran"));
}

} // namespace
