#include "engine/helpers/Shell.h"
#include "engine/helpers/RegistryKey.h"
#include "platform/core/Files.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

namespace {

const std::string kTarget = "http://h/a b;$(c)%s";

// The only programs on the search path are scripts that log their arguments.
class Shell : public testing::Test {
protected:
    Shell() { setenv("PATH", m_folder.Path().c_str(), 1); }
    ~Shell() override { setenv("PATH", m_searchPath.c_str(), 1); }

    void Install(const std::string& name, const std::string& ending = "")
    {
        const std::string script = "#!/bin/sh\nprintf '[%s]' \"${0##*/}\" \"$@\" >>" + m_folder / "log\n" + ending;
        platform::WriteFileAtomically(m_folder / name, script, platform::kProgramFile);
    }

    void ExpectLog(const std::string& expected)
    {
        const auto log = [this] { return platform::ReadFile(m_folder / "log").value_or(""); };
        EXPECT_TRUE(support::WaitUntil([&] { return log() == expected; })) << log();
        platform::RemoveFile(m_folder / "log");
    }

    const support::TempFolder m_folder;
    const std::string m_searchPath = std::getenv("PATH");
};

TEST_F(Shell, ReturnsWhileTheOpenerRunsAndFallsBackWhenItFails)
{
    Install("xdg-open", "while [ -e \"$0\" ]; do /bin/sleep 0.01; done; exit 3");
    Install("browser");
    setenv("BROWSER", "browser", 1);
    EXPECT_FALSE(OpenUrl("--option"));
    EXPECT_TRUE(OpenUrl(kTarget));
    ExpectLog("[xdg-open][" + kTarget + "]");
    platform::RemoveFile(m_folder / "xdg-open");
    ExpectLog("[browser][" + kTarget + "]");
}

TEST_F(Shell, WithoutAnOpenerGivesTheBrowserTheTargetAsOneArgument)
{
    EXPECT_FALSE(OpenUrl(kTarget));
    Install("browser");
    Install("my browser");
    const std::pair<std::string, std::string> cases[] = {
        {"missing::browser --new-tab", "[browser][--new-tab][" + kTarget + "]"},
        {"\"my browser\" '%s' -x", "[my browser][" + kTarget + "][-x]"},
        {"browser --url=%s", "[browser][--url=" + kTarget + "]"},
    };
    for (const auto& [browser, log] : cases) {
        setenv("BROWSER", browser.c_str(), 1);
        EXPECT_TRUE(OpenUrl(kTarget));
        ExpectLog(log);
    }
}

TEST(RegDefault, IsTheUnnamedValueOfAnExistingKey)
{
    const auto root = platform::RegistryRoot::LocalMachine;
    EXPECT_EQ(ReadRegDefault(root, ".htm"), std::nullopt);
    CRegistryKey key(".htm");
    EXPECT_EQ(ReadRegDefault(root, ".htm"), "");
    key.WriteString("", "htmlfile");
    EXPECT_EQ(ReadRegDefault(root, ".htm"), "htmlfile");
}

} // namespace
