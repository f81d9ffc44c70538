#include "mainapp/dialogs/AdapterDetectDlg.h"
#include "resources/mainapp/Strings.h"
#include "tests/support/NetworkNamespace.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/Wait.h"
#include "tests/support/Widgets.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

using support::Child;
using support::NetworkNamespace;
using support::ScriptedServer;

class AdapterDetectDlgTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_capture.Init({}, 0));
        m_dialog.show();
    }

    ScriptedServer StartServer(const ScriptedServer::Script& script) const
    {
        return m_network.OnServerSide([&] { return ScriptedServer(script, NetworkNamespace::kServerAddress, 80); });
    }

    void Detect()
    {
        Child(m_dialog, "Auto Detect now").click();
        EXPECT_FALSE(Child(m_dialog, "Auto Detect now").isEnabled());
    }

    bool Ends() const
    {
        return support::WaitUntil([this] { return Child(m_dialog, "Auto Detect now").isEnabled(); });
    }

    const NetworkNamespace m_network;
    CTrafficCapture m_capture;
    std::string m_result = "saved0";
    CAdapterDetectDlg m_dialog{nullptr, m_capture, false, m_result,
                               std::string("http://") + NetworkNamespace::kServerAddress + "/"};
};

TEST_F(AdapterDetectDlgTest, FailsUntilAnAdapterReachesThePage)
{
    Detect();
    ASSERT_TRUE(Ends());
    EXPECT_NO_THROW(Child<QLabel>(m_dialog, strings::kDetectFailed));
    EXPECT_FALSE(m_dialog.FoundDevice());
    EXPECT_EQ(m_result, "saved0");

    const ScriptedServer server = StartServer(ScriptedServer::Replies({support::HttpReply("200 OK")}));
    Detect();
    ASSERT_TRUE(Ends());
    EXPECT_NO_THROW(Child<QLabel>(m_dialog, NetworkNamespace::kAdapter));
    Child(m_dialog, "OK").click();
    EXPECT_FALSE(m_dialog.isVisible());
    EXPECT_EQ(m_dialog.FoundDevice(), m_capture.FindDevice(NetworkNamespace::kAdapter));
    EXPECT_EQ(m_result, NetworkNamespace::kAdapter);
}

TEST_F(AdapterDetectDlgTest, CancelEndsTheProbeAndLeavesNoResult)
{
    std::atomic_bool hungUp = false;
    const ScriptedServer silent = StartServer([&hungUp](auto& connection) {
        connection.Hold();
        hungUp = true;
    });
    Detect();
    ASSERT_TRUE(support::WaitUntil([&silent] { return !silent.Received().empty(); }));
    Child(m_dialog, "Cancel").click();
    EXPECT_TRUE(support::WaitUntil([&hungUp] { return hungUp.load(); }, std::chrono::seconds(4)));
    EXPECT_FALSE(m_dialog.FoundDevice());
    EXPECT_EQ(m_result, "saved0");
}

} // namespace
