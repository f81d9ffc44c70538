#include "engine/helpers/RegistryKey.h"
#include "platform/core/Paths.h"
#include "tests/converter/ConverterFixture.h"
#include "tests/support/OtherUser.h"

#include <QComboBox>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>

namespace {

using namespace support;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr char kIncludeVideo[] = "Include Video in output file";
constexpr char kIncludeAudio[] = "Include Audio in output file";

class FileListTest : public ConverterFixture {
protected:
    std::string File(const std::string& name) const
    {
        WriteFile(folder / name, "FLV");
        return folder / name;
    }

    QString Choice(const QString& combo) const { return Get<QComboBox>(combo).currentText(); }
    QString Field(const QString& name) const { return Get<QLineEdit>(name).text(); }
};

TEST_F(FileListTest, NoTwoRowsShareAMadeOutput)
{
    Open(Texts{"/x/a.flv", "/y/a.flv", "/x/b.c.flv"});
    EXPECT_THAT(Outputs(), ElementsAre(Output("a.wmv"), Output("a (2).wmv"), Output("b.c.wmv")));

    TypeOutput(2, Output("a.asf"));
    Click(kIncludeVideo);
    EXPECT_THAT(Outputs(), ElementsAre(Output("a.wma"), Output("a (2).wma"), Output("a (3).wma")));
    EXPECT_EQ(OutputField().text().toStdString(), Output("a (3).wma"));
}

TEST_F(FileListTest, BrowseAddsNewFilesWithTheDefaultFolder)
{
    for (const char* name : {"a.flv", "b.flv"})
        WriteFile(platform::HomeFolder() + name, "FLV");
    Open(Texts{platform::HomeFolder() + "a.flv"});
    TypeOutput(0, folder / "videos/b.wmv");
    Click("Set default folder");

    useDialog = [](QDialog& picker) { Child(picker, "OK").click(); };
    Click(strings::kBrowseTip);
    EXPECT_THAT(Outputs(), ElementsAre(folder / "videos/b.wmv", folder / "videos/b (2).wmv"));
    EXPECT_TRUE(platform::IsFolder(folder / "videos"));
}

TEST_F(FileListTest, TheOutputIsChosenInAFileDialogOfItsKind)
{
    Open(Texts{"/a.flv"});
    TypeOutput(0, folder / "a.WMA");
    useDialog = [](QDialog& shown) {
        // What the user is shown, which is not what every version of Qt gives as the selected filter.
        EXPECT_EQ(shown.findChild<QComboBox*>("fileTypeCombo")->currentText(), "Windows Media file (*.wma)");
        shown.findChild<QLineEdit*>("fileNameEdit")->setText("b.wma");
        shown.accept();
    };
    Click("Choose output file");
    EXPECT_THAT(Outputs(), ElementsAre(folder / "b.wma"));

    // A file chosen that exists is not replaced, so no one is asked whether it may be.
    WriteFile(folder / "b.wma", "b");
    Click("Choose output file");
    EXPECT_THAT(Outputs(), ElementsAre(folder / "b (2).wma"));
    EXPECT_EQ(platform::ReadFile(folder / "b.wma"), "b");
}

TEST_F(FileListTest, DeleteSelectsTheFollowingRowOrTheFirst)
{
    Open(Texts{"/a.flv", "/b.flv", "/c.flv", "/d.flv"});
    List().SelectRow(1);
    Click("Delete");
    EXPECT_EQ(OutputField().text().toStdString(), Output("c.wmv"));
    List().SelectRow(2);
    Click("Delete");
    EXPECT_EQ(List().SelectedRow(), 0);

    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, List().viewport()->rect().bottomLeft() + QPoint(5, -5));
    Click("Delete");
    EXPECT_THAT(Inputs(), ElementsAre("/a.flv", "/c.flv"));
    EXPECT_EQ(OutputField().text(), "");
    EXPECT_FALSE(IsEnabled("Play"));
}

TEST_F(FileListTest, AGivenPathIsRefusedRatherThanCutAndAMadeOneIsShortened)
{
    const std::string longest = '/' + std::string(254, 'a') + ".flv";
    Open(Texts{'/' + longest, longest, longest});
    EXPECT_THAT(Inputs(), ElementsAre(longest, longest));
    const std::string made = Outputs().at(0);
    EXPECT_THAT(Outputs(), ElementsAre(testing::StartsWith(Output("aaa")), testing::EndsWith("a (2).wmv")));
    EXPECT_EQ(made.size(), kMaxMediaPath);
    EXPECT_EQ(Outputs().at(1).size(), kMaxMediaPath);

    TypeOutput(0, '/' + longest);
    EXPECT_EQ(Outputs().at(0), made);
    EXPECT_THAT(user.TakeMessages(), ElementsAre(strings::kPathTooLong, strings::kPathTooLong));
}

TEST_F(FileListTest, TheListAndTheChoicesComeBack)
{
    const std::string notText = File("caf\xe9.flv");
    Open(Texts{File("a.flv"), File("gone.flv"), notText});
    Click(kIncludeAudio);
    TypeOutput(0, "/elsewhere/x.wmv");
    QTest::keyClick(&Get<QComboBox>("Version"), Qt::Key_Down);
    QTest::keyClick(&Get<QComboBox>("Profile"), Qt::Key_End);
    const QString profile = Choice("Profile");
    platform::RemoveFile(folder / "gone.flv");

    Open();
    EXPECT_THAT(Outputs(), ElementsAre("/elsewhere/x.wmv", HasSubstr("caf")));
    EXPECT_EQ(Choice("Version"), "Windows Media version 8");
    EXPECT_EQ(Choice("Profile"), profile);
    EXPECT_FALSE(Get<QAbstractButton>(kIncludeAudio).isChecked());
    EXPECT_EQ(Field("Audio"), "");
    EXPECT_EQ(Field("Video"), "176x144  15fps  128kbps");

    Open(Texts{});
    EXPECT_THAT(Inputs(), IsEmpty());
    EXPECT_THAT(*platform::ReadFile(folder / "Tarnwick.ini"),
                testing::AllOf(HasSubstr("nCount=2"), testing::Not(HasSubstr("[FLV 2]"))));
}

TEST_F(FileListTest, AListThatCannotBeReadIsMovedAsideNotWrittenOver)
{
    const std::string list = "[FLV Count]\nnCount=1\n[FLV 0]\nInputFilePath=" + File("a.flv") + "\n";
    WriteFile(folder / "Tarnwick.ini", list);
    std::filesystem::permissions(folder / "Tarnwick.ini", std::filesystem::perms::none);
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::all);
    {
        const OtherUser user;
        Open();
    }
    EXPECT_THAT(Inputs(), IsEmpty());
    dialog.reset();
    EXPECT_EQ(platform::ReadFile(folder / "Tarnwick.ini.unreadable"), list);
    EXPECT_THAT(platform::ReadFile(folder / "Tarnwick.ini"), testing::Optional(HasSubstr("nCount=0")));
}

TEST_F(FileListTest, AListThatHoldsNoListIsKeptAsideAndAnEmptyOneIsNot)
{
    const std::string damaged = RandomBytes(4096);
    WriteFile(folder / "Tarnwick.ini", damaged);
    Open();
    dialog.reset();
    EXPECT_EQ(platform::ReadFile(folder / "Tarnwick.ini.unreadable"), damaged);

    std::filesystem::remove(folder / "Tarnwick.ini.unreadable");
    Open();
    dialog.reset();
    EXPECT_FALSE(platform::PathExists(folder / "Tarnwick.ini.unreadable"));
    EXPECT_THAT(platform::ReadFile(folder / "Tarnwick.ini"), testing::Optional(HasSubstr("nCount=0")));
}

TEST_F(FileListTest, AListThatCannotBeSavedAtExitIsToldWhy)
{
    Open(Texts{File("a.flv")});
    // As good as a full disk for the list, which is longer.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{10, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    dialog.reset();
    limit.rlim_cur = RLIM_INFINITY;
    setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_THAT(user.TakeMessages(), ElementsAre(std::string(strings::kListNotSaved) + "\n\n" +
                                                 folder / "Tarnwick.ini" + ": " + std::strerror(EFBIG)));
}

TEST_F(FileListTest, AnOutputFolderWhoseNameIsNotTextIsKeptByteForByte)
{
    const std::string odd = folder / "out \xff\xfe/";
    Open(Texts{"/x/a.flv"});
    TypeOutput(0, odd + "a.wmv");
    EXPECT_EQ(platform::TextPath(OutputField().text()), odd + "a.wmv");
    Click("Set default folder");
    EXPECT_TRUE(platform::IsFolder(odd));
    Open(Texts{"/x/b.flv"});
    EXPECT_THAT(Outputs(), ElementsAre(odd + "b.wmv"));
}

TEST_F(FileListTest, DamagedSettingsStillStart)
{
    WriteFile(folder / "Tarnwick.ini", "[FLV Count]\nnCount=2147483647\n[FLV 7]\nInputFilePath=" + File("a.flv"));
    CRegistryKey(kTarnwickKey).WriteDword("Version", 9);
    CRegistryKey(kTarnwickKey).WriteDword("Stream Type", 7);
    Open();
    EXPECT_THAT(Inputs(), ElementsAre(folder / "a.flv"));
    EXPECT_EQ(Choice("Version"), "Windows Media version 4");
    EXPECT_EQ(Get<QComboBox>("Version").count(), 3);
    EXPECT_THAT(user.TakeMessages(), ElementsAre(strings::kNoProfile));
}

TEST_F(FileListTest, ClearingTheLastStreamBringsBackAudio)
{
    Open();
    Click(kIncludeAudio);
    Click(kIncludeVideo);
    EXPECT_THAT(user.TakeMessages(), ElementsAre(strings::kNoStream));
    EXPECT_TRUE(Get<QAbstractButton>(kIncludeAudio).isChecked());
    EXPECT_EQ(Field("Audio"), "44kHz  16Bits  2Channels");
    EXPECT_EQ(Field("Video"), "");
}

TEST_F(FileListTest, EnterAndEscapeCloseTheDialogExceptOnTheSlider)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        Open();
        QTest::keyClick(&Get<QWidget>("Preview position"), key);
        EXPECT_TRUE(dialog->isVisible());
        QTest::keyClick(&List(), key);
        EXPECT_FALSE(dialog->isVisible());
    }
}

} // namespace
