#include "mainapp/dialogs/OptionDlg.h"
#include "engine/capture/TrafficCapture.h"
#include "platform/core/Files.h"
#include "tests/support/NetworkNamespace.h"
#include "tests/support/Nginx.h"
#include "tests/support/Wait.h"
#include "tests/support/Widgets.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gmock/gmock.h>

namespace {

using support::NetworkNamespace;

constexpr char kLocation[] = "Default download location";
constexpr char kMaxTasks[] = "Maximal number of download task At the same time";

class OptionDlgTest : public testing::Test {
protected:
    void Open(int page, const std::string& probePage = {})
    {
        m_dialog.emplace(nullptr, m_capture, m_settings, probePage).show();
        m_dialog->findChild<QListWidget*>()->setCurrentRow(page);
    }

    template <typename Control = QAbstractButton>
    Control& Child(const QString& label) const
    {
        return support::Child<Control>(*m_dialog, label);
    }

    template <typename Control = QLineEdit>
    void Type(const QString& label, const std::string& text)
    {
        auto& control = Child<Control>(label);
        control.selectAll();
        QTest::keyClick(&control, Qt::Key_Delete);
        QTest::keyClicks(&control, QString::fromStdString(text));
    }

    bool Accept()
    {
        Child("OK").click();
        return m_dialog->result() == QDialog::Accepted;
    }

    const support::TempFolder m_folder;
    CTrafficCapture m_capture;
    AppSettings m_settings{.NetAdapter = "gone0", .Location = m_folder.Path(), .MaxTasks = 5, .Proxy = {.port = 8000}};
    std::optional<COptionDlg> m_dialog;
};

TEST_F(OptionDlgTest, EachCheckBoxStandsForItsOwnFlag)
{
    const std::pair<const char*, bool AppSettings::*> flags[] = {
        {"Auto detemine Network adapter on Startup everytime", &AppSettings::AutoDetect},
        {"Auto Run on windows startup", &AppSettings::AutoRun},
        {"Auto start not finished tasks on Kestrune Startup", &AppSettings::AutoStart},
        {"Auto download when get the flash video URL", &AppSettings::AutoDownload},
        {"Play sound when download task is finished", &AppSettings::PlaySound},
        {"Auto play after download is finished", &AppSettings::AutoPlay},
    };
    for (const auto& [label, flag] : flags) {
        Open(2);
        EXPECT_TRUE(Child(label).isVisible());
        EXPECT_FALSE(Child(label).isChecked());
        Child(label).click();
        ASSERT_TRUE(Accept());
        EXPECT_TRUE(m_settings.*flag) << label;
    }
    EXPECT_TRUE(m_settings.AutoDetect);
}

TEST_F(OptionDlgTest, StoresTheDownloadPageAlsoWithTheProxyOff)
{
    Open(1);
    EXPECT_FALSE(Child<QLineEdit>("Password").isEnabled());
    Child("Use Proxy").click();
    Type(kLocation, m_folder / "new");
    Type<QAbstractSpinBox>(kMaxTasks, "1x0");
    Type("Proxy Address", "proxy.example");
    Type("User Name", "me");
    Type("Password", "secret");
    Child<QAbstractSpinBox>("Port").stepUp();
    EXPECT_THAT(Child<QLineEdit>("Password").displayText(), testing::Ne("secret"));
    Child("Use Proxy").click();
    ASSERT_TRUE(Accept());

    EXPECT_EQ(m_settings.Location, m_folder / "new/");
    EXPECT_TRUE(platform::IsFolder(m_settings.Location));
    EXPECT_EQ(m_settings.MaxTasks, 10);
    EXPECT_THAT(m_settings.Proxy, testing::FieldsAre(false, "proxy.example", 8001, ProxyType::Http, "me", "secret"));
    EXPECT_EQ(m_settings.NetAdapter, "");
}

TEST_F(OptionDlgTest, AProxyTypeThatIsNotOfferedBecomesHttp)
{
    using enum ProxyType;
    for (const auto& [saved, stored] : {std::pair(Socks4, Socks4), {Socks4a, Http}, {Socks5, Socks5}}) {
        m_settings.Proxy.type = saved;
        Open(1);
        ASSERT_TRUE(Accept());
        EXPECT_EQ(m_settings.Proxy.type, stored);
    }
}

TEST_F(OptionDlgTest, ARefusalWritesOnlyTheGeneralPage)
{
    constexpr char kBadLocation[] = "Default download location is invalid.";
    constexpr char kBadCount[] = "The number of download task at the same time is between 1 and 10.";
    support::WriteFile(m_folder / "file", "");
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"", "3", kBadLocation},
        {"relative", "3", kBadLocation},
        {m_folder / "file", "3", kBadLocation},
        {m_folder / "a|b", "3", kBadLocation},
        {m_folder / "two/levels", "3", kBadLocation},
        {m_folder / "good", "0", kBadCount},
        {m_folder / "good", "11", kBadCount},
    };
    support::DialogUser user;
    for (const auto& [location, maxTasks, message] : cases) {
        Open(1);
        Child("Auto Run on windows startup").setChecked(true);
        Type(kLocation, location);
        Type<QAbstractSpinBox>(kMaxTasks, maxTasks);
        EXPECT_FALSE(Accept());
        EXPECT_THAT(user.TakeMessages(), testing::ElementsAre(message)) << location;
    }
    EXPECT_FALSE(platform::IsFolder("relative"));
    EXPECT_EQ(m_settings.Location, m_folder.Path());
    EXPECT_EQ(m_settings.MaxTasks, 5);
    EXPECT_EQ(m_settings.NetAdapter, "gone0");
    EXPECT_TRUE(m_settings.AutoRun);
}

TEST_F(OptionDlgTest, BrowsingChoosesTheLocation)
{
    const support::TempFolder chosen;
    const support::DialogUser user([&chosen](QDialog& picker) {
        dynamic_cast<QFileDialog&>(picker).setDirectory(QString::fromStdString(chosen.Path()));
        picker.findChild<QLineEdit*>()->clear();
        picker.accept();
    });
    Open(1);
    Child("...").click();
    ASSERT_TRUE(Accept());
    EXPECT_EQ(m_settings.Location, chosen.Path());
}

TEST_F(OptionDlgTest, ALocationWhoseNameIsNotTextIsKeptByteForByte)
{
    for (const std::string& location : {m_folder / "dl_\xff\xfe/", m_folder / "made \xc3\xa9\xed\xa0\x80/"}) {
        m_settings.Location = location;
        Open(1);
        ASSERT_TRUE(Accept()) << location;
        EXPECT_EQ(m_settings.Location, location);
        EXPECT_TRUE(platform::IsFolder(location));
    }
}

TEST_F(OptionDlgTest, AutoDetectReplacesTheSavedAdapter)
{
    const NetworkNamespace network;
    const support::Nginx server = network.OnServerSide([] {
        return support::Nginx({"", NetworkNamespace::kServerAddress, 80});
    });
    ASSERT_TRUE(m_capture.Init({}, 0));
    m_settings.NetAdapter = "lo";
    Open(0, server.Url("/"));
    const auto& devices = Child<QComboBox>("Network Adapter");
    EXPECT_EQ(devices.currentText(), "lo");

    const support::DialogUser user([this](QDialog& detection) {
        EXPECT_TRUE(support::WaitUntil([this] { return m_settings.NetAdapter != "lo"; }));
        detection.reject();
    });
    Child("Auto Detect").click();
    EXPECT_EQ(devices.currentText(), NetworkNamespace::kAdapter);
    ASSERT_TRUE(Accept());
    EXPECT_EQ(m_settings.NetAdapter, NetworkNamespace::kAdapter);
}

} // namespace
