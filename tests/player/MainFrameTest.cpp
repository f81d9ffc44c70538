#include "player/MainFrame.h"

#include "platform/core/Files.h"
#include "tests/mediagraph/FlvTags.h"
#include "tests/player/Thumbs.h"
#include "tests/support/Clips.h"
#include "tests/support/SoundServer.h"
#include "tests/support/Wait.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>

#include <gmock/gmock.h>

namespace {

using support::WaitUntil;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr const char* kPlayFailed = "Failed to play media file. Please check the file is supported.";
constexpr const char* kGraphError = "System catch en error! The action failed.";

// "-" is a separator; an entry is in brackets while it is disabled, and starred while it is checked.
QString Describe(const QMenu& menu)
{
    QStringList entries;
    for (const QAction* action : menu.actions()) {
        const QString text = action->text() + (action->isChecked() ? "*" : "");
        entries << (action->isSeparator() ? "-" : action->isEnabled() ? text : '(' + text + ')');
    }
    return entries.join(' ');
}

class Player : public testing::Test {
protected:
    // It outlasts any test that does not seek.
    std::string LongClip(const std::string& name)
    {
        return support::MakeClip(folder / name,
                                 {.audioCodec = "", .width = 32, .height = 24, .seconds = 100, .frameRate = 5});
    }

    void Start(std::vector<std::string> playlist = {})
    {
        frame.emplace(std::move(playlist));
        QObject::connect(&*frame, &CMainFrame::Closed, [this] { closed = true; });
        frame->Start();
        // The first file is opened once the window has been painted.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame->windowHandle()));
        QCoreApplication::processEvents();
    }

    QAction& Item(const QString& text)
    {
        const QList<QAction*> actions = frame->actions();
        return **std::ranges::find(actions, text, &QAction::text);
    }

    void Click(const QString& name) { support::Child(*frame, name).click(); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        frame->activateWindow();
        ASSERT_TRUE(WaitUntil([&] { return frame->isActiveWindow(); }));
        QTest::keyClick(frame->windowHandle(), key, modifiers);
    }
    QString Title() { return TitleLabel(*frame).accessibleName(); }
    // Of a long clip, as the seek thumb shows it.
    double Seconds() { return (SeekThumb(*frame).x() - 2) * 100.0 / (frame->width() - 20); }
    void SeekToEnd() { Drag(SeekThumb(*frame)).To(frame->width() - 19); }

    QString ContextMenu()
    {
        QCoreApplication::processEvents();
        const QPoint point(100, 100);
        QTest::mouseClick(frame->windowHandle(), Qt::RightButton, {}, point);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return {};
        EXPECT_LT((menu->pos() - frame->mapToGlobal(point)).manhattanLength(), 8);
        menu->close();
        return Describe(*menu);
    }

    support::TempFolder folder;
    std::function<void(QDialog&)> useDialog;
    support::DialogUser user{[this](QDialog& dialog) { useDialog(dialog); }};
    bool closed = false;
    std::optional<CMainFrame> frame;
};

TEST_F(Player, StepsThroughItsListAndClosesAfterTheLastFile)
{
    Start({LongClip("a.flv"), LongClip("b.flv"), LongClip("c.flv")});
    Click("Previous");
    EXPECT_EQ(Title(), "a.flv");

    Click("Pause");
    Click("Next");
    EXPECT_EQ(Title(), "b.flv");
    EXPECT_EQ(frame->GetPlayState(), PlayState::Playing);

    SeekToEnd();
    ASSERT_TRUE(WaitUntil([&] { return Title() == "c.flv"; }));
    Click("Next");
    Click("Previous");
    EXPECT_EQ(Title(), "b.flv");
    Click("Next");
    EXPECT_FALSE(closed);

    SeekToEnd();
    EXPECT_TRUE(WaitUntil([&] { return closed; }));
    EXPECT_THAT(user.TakeMessages(), IsEmpty());
}

TEST_F(Player, AFileThatCannotBePlayedIsReportedOnceAndLeavesThePlayerStopped)
{
    support::WriteFile(folder / "empty.flv", "");
    support::WriteFile(folder / "random.flv", support::RandomBytes(100'000));
    const std::vector<std::string> unplayable = {folder / "empty.flv", folder / "random.flv",
                                                 support::MakeClip(folder / "sound.flv", {.videoCodec = ""})};
    std::vector<std::string> playlist = {folder / "missing.flv", LongClip("good.flv")};
    playlist.insert(playlist.end(), unplayable.begin(), unplayable.end());

    Start(playlist);
    EXPECT_THAT(user.TakeMessages(), ElementsAre(kPlayFailed));
    Click("Next");
    EXPECT_EQ(Title(), "good.flv");

    for (const std::string& path : unplayable) {
        Click("Next");
        EXPECT_THAT(user.TakeMessages(), ElementsAre(kPlayFailed)) << path;
        EXPECT_EQ(frame->GetPlaylistItem(), path);
        EXPECT_EQ(frame->GetPlayState(), PlayState::Stopped);
        EXPECT_EQ(Title(), "");
        EXPECT_NO_THROW(support::Child(*frame, "Play"));
    }
    EXPECT_FALSE(closed);
}

TEST_F(Player, AnErrorInTheMiddleOfAFileIsReportedAndTheListGoesOn)
{
    const std::string broken = support::EditFlv(LongClip("a.flv"), folder / "broken.flv", [](support::FlvFile& file) {
        constexpr char kUnknownCodec = 0x0f;
        for (support::FlvTag& tag : file.tags) {
            if (tag.kind == support::FlvTag::Video && tag.milliseconds > 50'000)
                tag.body[0] |= kUnknownCodec;
        }
    });
    Start({broken, folder / "a.flv", broken});
    SeekToEnd();
    ASSERT_TRUE(WaitUntil([&] { return Title() == "a.flv"; }));
    EXPECT_THAT(user.TakeMessages(), ElementsAre(kGraphError));

    Click("Next");
    SeekToEnd();
    ASSERT_TRUE(WaitUntil([&] { return closed; }));
    EXPECT_THAT(user.TakeMessages(), ElementsAre(kGraphError));
}

TEST_F(Player, ARecordingWhoseClockRestartedPlaysWhole)
{
    const std::string clip = support::MakeClip(folder / "a.flv", {.seconds = 6});
    support::EditFlv(clip, clip, support::RestartedClock(40, 2500));
    QElapsedTimer played;
    played.start();
    Start({clip});
    ASSERT_TRUE(WaitUntil([&] { return closed; }, std::chrono::seconds(20)));
    EXPECT_NEAR(static_cast<double>(played.elapsed()) / 1000, 6, 1);
    EXPECT_THAT(user.TakeMessages(), IsEmpty());
}

TEST_F(Player, WithoutAListPlayAsksForAFileAndItsEndOnlyStops)
{
    const std::string clip = support::MakeClip(folder / "two words.flv");
    const std::string bytes = platform::ReadFile(clip).value();
    support::WriteFile(clip, bytes.substr(0, bytes.size() / 2));
    Start();

    useDialog = [](QDialog& dialog) { dialog.reject(); };
    Click("Play");
    EXPECT_EQ(frame->GetPlayState(), PlayState::Stopped);

    useDialog = [&](QDialog& dialog) {
        dialog.findChild<QLineEdit*>()->setText(QString::fromStdString(clip));
        dialog.accept();
    };
    Click("Play");
    EXPECT_EQ(Title(), "two words.flv");
    ASSERT_TRUE(WaitUntil([&] { return frame->GetPlayState() == PlayState::Stopped; }));
    EXPECT_FALSE(closed);
    EXPECT_EQ(Seconds(), 0);
    EXPECT_THAT(TimeLabel(*frame).accessibleName().toStdString(), testing::StartsWith(" 00:0"));
    EXPECT_THAT(user.TakeMessages(), IsEmpty());
}

TEST_F(Player, FastPlayLastsOverASeekAndAPauseButNotIntoTheNextFile)
{
    Start({LongClip("a.flv"), LongClip("b.flv")});
    Item("Fast play").trigger();
    QElapsedTimer clock;
    clock.start();
    Drag(SeekThumb(*frame)).To(100);
    ASSERT_TRUE(WaitUntil([&] { return TimeLabel(*frame).accessibleName() >= " 00:24"; }));
    Key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(frame->GetPlayState(), PlayState::Paused);
    Key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(WaitUntil([&] { return Seconds() > 26 + clock.elapsed() / 1000.0; }));
    EXPECT_TRUE(Item("Fast play").isChecked());

    Click("Next");
    EXPECT_FALSE(Item("Fast play").isChecked());
}

TEST_F(Player, ASeekThatArrivesAfterAPauseIsIgnored)
{
    Start({LongClip("a.flv")});
    {
        Drag drag(SeekThumb(*frame));
        drag.To(300);
        Click("Pause");
    }
    QCoreApplication::processEvents();
    Click("Play");
    EXPECT_TRUE(WaitUntil([&] { return Seconds() < 50 && frame->GetPlayState() == PlayState::Playing; }));
}

TEST_F(Player, TheContextMenuFollowsTheStateAndTheMode)
{
    Start({LongClip("a.flv")});
    Click("Full screen");
    EXPECT_EQ(ContextMenu(), "Play/Pause Stop Fast play - Volume - Full screen*");

    Key(Qt::Key_S, Qt::ControlModifier);
    Click("Full screen");
    EXPECT_FALSE(frame->isFullScreen());
    EXPECT_EQ(ContextMenu(), "Open - Play/Pause (Stop) (Fast play) - Volume - (Snapshot) - (Normal size*) "
                             "(Double size) (Full screen) - About Lumbrel");

    ASSERT_TRUE(frame->PlayFile(frame->GetPlaylistItem()));
    Click("Pause");
    EXPECT_EQ(ContextMenu(), "Open - Play/Pause Stop (Fast play) - Volume - (Snapshot) - Normal size* "
                             "Double size Full screen - About Lumbrel");
}

TEST_F(Player, TheListGoesOnAndEndsUnderAnOpenDialog)
{
    Start({LongClip("a.flv"), support::MakeClip(folder / "b.flv", {.seconds = 0.4})});
    useDialog = [&](QDialog& dialog) {
        support::Child(dialog, "Save as").click();
        EXPECT_TRUE(WaitUntil([&] { return closed; }));
        support::Child(dialog, "Cancel").click();
    };
    SeekToEnd();
    Item("Snapshot").trigger();
    EXPECT_EQ(frame->GetPlaylistItem(), folder / "b.flv");
    EXPECT_THAT(user.TakeMessages(), IsEmpty());
}

TEST_F(Player, VolumeAndMuteAgreeWithTheServerInBothDirections)
{
    const support::SoundServer server;
    const auto becomes = [&](std::uint32_t volume) { return WaitUntil([&] { return server.Volume() == volume; }); };
    const auto thumbAt = [&](int offset) { return WaitUntil([&] { return VolumeThumb(*frame).x() == 306 + offset; }); };
    server.SetVolume(60000);
    server.SetMuted(true);
    Start();
    ASSERT_TRUE(thumbAt(37));
    EXPECT_TRUE(Item("Mute").isChecked());

    // Neither the step while muted nor the one past the end counts.
    Key(Qt::Key_Minus);
    Click("Unmute");
    Key(Qt::Key_Equal);
    Key(Qt::Key_Minus);
    Key(Qt::Key_Minus);
    EXPECT_TRUE(becomes(60000 - 2 * 6553));
    EXPECT_FALSE(server.IsMuted());

    server.SetVolume(3000);
    ASSERT_TRUE(thumbAt(1));
    Key(Qt::Key_Minus);
    Key(Qt::Key_Equal);
    Key(Qt::Key_Plus);
    EXPECT_TRUE(becomes(3000 + 2 * 6553));

    Drag(VolumeThumb(*frame)).To(306 + 41);
    EXPECT_TRUE(becomes(65536));
    Key(Qt::Key_F10);
    EXPECT_TRUE(WaitUntil([&] { return server.IsMuted(); }));
    server.SetMuted(false);
    EXPECT_TRUE(WaitUntil([&] { return Item("Up").isEnabled(); }));
}

} // namespace
