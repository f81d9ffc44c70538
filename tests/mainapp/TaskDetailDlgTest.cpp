#include "mainapp/dialogs/TaskDetailDlg.h"
#include "mainapp/dialogs/PathRules.h"
#include "platform/core/Files.h"
#include "tests/support/Nginx.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/Wait.h"
#include "tests/support/Widgets.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using Mode = CTaskDetailDlg::Mode;

// A folder's name need not be UTF-8, and the path must come back from the fields as it went in.
constexpr char kDownloads[] = "videos \xff\xfe/";

class TaskDetailDlgTest : public testing::Test {
protected:
    void Open(Mode mode = Mode::NewTask, TaskRecord record = {})
    {
        m_record = std::move(record);
        m_dialog.emplace(nullptr, m_record, mode, m_folder / kDownloads).show();
    }

    QLineEdit& Field(const QString& label) const { return support::Child<QLineEdit>(*m_dialog, label); }
    void Fill(const QString& label, const std::string& text) { Field(label).setText(QString::fromStdString(text)); }
    QPlainTextEdit& Detail() const { return *m_dialog->findChild<QPlainTextEdit*>(); }
    void Press(const QString& button) { support::Child(*m_dialog, button).click(); }

    bool IsAccepted() const
    {
        return support::WaitUntil([this] { return !m_dialog->isVisible(); }) && m_dialog->result() == QDialog::Accepted;
    }

    const support::TempFolder m_folder;
    support::DialogUser m_user;
    TaskRecord m_record;
    std::optional<CTaskDetailDlg> m_dialog;
};

TEST_F(TaskDetailDlgTest, StaysOpenUntilTheServerKnowsTheFile)
{
    const support::Nginx server;
    Open();
    EXPECT_TRUE(platform::IsFolder(m_folder / kDownloads));
    Fill("FLV URL:", server.Url("/a.flv "));
    Press("OK");
    std::vector<std::string> messages;
    ASSERT_TRUE(support::WaitUntil([&] { return !(messages = m_user.TakeMessages()).empty(); }));
    EXPECT_THAT(messages, ElementsAre("Invaild URL."));

    const std::string url = server.Serve("/a.flv", std::string(1234, 'x'));
    Press("OK");
    ASSERT_TRUE(IsAccepted());
    EXPECT_EQ(m_record.InputFilePath, url);
    EXPECT_EQ(m_record.OutputFilePath, m_folder / kDownloads + "new flv file.flv");
    EXPECT_EQ(m_record.FileSize, 1234);
}

TEST_F(TaskDetailDlgTest, TheServersDescriptionFillsAnEmptyDetailIfItFits)
{
    const std::tuple<std::string, QString, std::string> cases[] = {
        {"A film", "", "A film"}, {"A film", "Mine", "Mine"}, {std::string(256, 'x'), "", ""}};
    for (const auto& [description, typed, stored] : cases) {
        const support::Nginx server({"add_header Content-Description '" + description + "';", "127.0.0.1", {}});
        Open();
        Fill("FLV URL:", server.Serve("/a.flv", "FLV"));
        Fill("Directory:", "/videos");
        Fill("Save name:", "a.flv");
        Detail().setPlainText(typed);
        Press("OK");
        ASSERT_TRUE(IsAccepted());
        EXPECT_EQ(m_record.FileDetail, stored);
        EXPECT_EQ(m_record.OutputFilePath, "/videos/a.flv");
    }
}

TEST_F(TaskDetailDlgTest, ABadFieldIsNamedAndFocused)
{
    const std::tuple<QString, std::string, std::string> cases[] = {
        {"FLV URL:", "", "URL is invalid."},
        {"Directory:", "", "The directory is invalid."},
        {"Directory:", "videos/", "The directory is invalid."},
        {"Directory:", "/a|b/", "The directory is invalid."},
        {"Save name:", "", "File name is invalid."},
        {"Save name:", " \t ", "File name is invalid."},
        {"Save name:", "..", "File name is invalid."},
        {"Save name:", "../a.flv", "File name is invalid."},
        {"Save name:", "a|b.flv", "File name is invalid."},
    };
    for (const auto& [label, text, message] : cases) {
        Open();
        Fill("FLV URL:", "http://127.0.0.1:1/a.flv");
        Fill(label, text);
        Detail().setFocus();
        Press("OK");
        EXPECT_THAT(m_user.TakeMessages(), ElementsAre(message)) << text;
        EXPECT_EQ(m_dialog->focusWidget(), &Field(label));
        EXPECT_EQ(m_record.InputFilePath, "");
    }
}

TEST_F(TaskDetailDlgTest, AsksOnceAndCancelEndsTheQuery)
{
    std::atomic_bool hungUp = false;
    const support::ScriptedServer silent([&hungUp](auto& connection) {
        connection.Hold();
        hungUp = true;
    });
    Open();
    Fill("FLV URL:", silent.Url("/a.flv"));
    Press("OK");
    ASSERT_TRUE(support::WaitUntil([&silent] { return !silent.Received().empty(); }));
    Fill("Save name:", "");
    Press("OK");
    Press("Cancel");
    EXPECT_TRUE(support::WaitUntil([&hungUp] { return hungUp.load(); }, std::chrono::seconds(4)));
    EXPECT_FALSE(IsAccepted());
    EXPECT_THAT(m_user.TakeMessages(), testing::IsEmpty());
}

TEST_F(TaskDetailDlgTest, OfAnExistingTaskOnlyTheDetailChangesAndUpToItsLimit)
{
    const std::string path = "/videos/not UTF-8 \xff.flv";
    Open(Mode::Detail, {.InputFilePath = "http://127.0.0.1:1/a.flv", .OutputFilePath = path, .FileDetail = "end"});
    for (const char* label : {"FLV URL:", "Directory:", "Save name:"})
        EXPECT_FALSE(Field(label).isEnabled());
    EXPECT_FALSE(support::Child(*m_dialog, "...").isEnabled());

    Detail().insertPlainText(QString(300, u'é'));
    QTest::keyClicks(&Detail(), "x\r");
    ASSERT_TRUE(IsAccepted());
    EXPECT_EQ(m_record.FileDetail, (QString(252, u'é') + "end").toStdString());
    EXPECT_EQ(m_record.OutputFilePath, path);
}

TEST(PathRulesTest, ASavePathCanBePlayedAndItsPartFileFitsTheFileSystem)
{
    EXPECT_TRUE(JoinSavePath("/123456", std::string(251, 'x')));
    EXPECT_FALSE(JoinSavePath("/1234567", std::string(251, 'x')));
    EXPECT_TRUE(JoinSavePath("/", QString(126, u'é').toStdString()));
    EXPECT_FALSE(JoinSavePath("/", QString(127, u'é').toStdString()));
    EXPECT_EQ(JoinSavePath("/v/./w//../", "a.flv"), "/v/a.flv");
}

TEST(PathRulesTest, FreeSpaceIsKnownBeforeTheFolderExists)
{
    const support::TempFolder folder;
    EXPECT_GT(FreeSpace(folder / "not/yet/"), 0);
    EXPECT_EQ(FreeSpace("."), 0);
}

} // namespace
