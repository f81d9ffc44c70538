#include "controls/TickerStatic.h"
#include "converter/ImageSlider.h"
#include "tests/converter/ConverterFixture.h"
#include "tests/converter/LongClip.h"

#include <QLabel>

namespace {

using namespace support;
using testing::ElementsAre;
using testing::IsEmpty;

class PreviewTest : public ConverterFixture {
protected:
    QString Ticker() const
    {
        for (QWidget* control : dialog->findChildren<QWidget*>()) {
            if (dynamic_cast<CTickerStatic*>(control))
                return control->accessibleName();
        }
        return "no ticker";
    }

    // "position/duration"
    QString Times() const
    {
        QStringList times;
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            times << QStringList{label->text()}.filter(":");
        return times.join('/');
    }

    void AwaitTimes(const QString& pattern) const
    {
        Await(pattern.toStdString(), [&] { return Times().contains(QRegularExpression(pattern)); });
    }

    CImageSlider& Slider() const { return *dialog->findChild<CImageSlider*>(); }
};

TEST_F(PreviewTest, PlaysSeeksPausesResumesAndStops)
{
    const std::string clip = MakeLongClip(folder / "a.flv");
    Open(Texts{clip, clip});
    Click("Play");
    EXPECT_THAT(Statuses(), ElementsAre("Ready", "Playing"));
    EXPECT_EQ(Ticker(), "Playing: a.flv");
    EXPECT_FALSE(IsEnabled("Play"));
    AwaitTimes("/01:02:05");

    QTest::mouseClick(&Slider(), Qt::LeftButton, {}, Slider().rect().center());
    AwaitTimes("^00:3");

    Click("Pause");
    Click(strings::kStopTip);
    EXPECT_THAT(Statuses(), ElementsAre("Ready", "Pause"));
    EXPECT_EQ(Ticker(), "Pause: a.flv");
    QTest::keyClick(&Slider(), Qt::Key_Home);
    List().SelectRow(0);
    Click("Play");
    EXPECT_THAT(Statuses(), ElementsAre("Ready", "Playing"));
    EXPECT_TRUE(WaitUntil([this] { return Slider().GetPos() > 1800; }));

    Click("Stop preview");
    EXPECT_THAT(Statuses(), ElementsAre("Ready", "Ready"));
    EXPECT_EQ(Ticker(), "");
    EXPECT_EQ(Times(), "00:00:00/00:00:00");
    EXPECT_EQ(Slider().GetPos(), 0);
}

TEST_F(PreviewTest, ThePlayingRowIsKeptAndFollowedWhileOthersAreDeleted)
{
    Open(Texts{"/a.flv", MakeLongClip(folder / "b.flv")});
    Click("Play");
    Click("Delete");
    EXPECT_THAT(user.TakeMessages(), ElementsAre(strings::kFileIsPlaying));

    List().SelectRow(0);
    Click("Delete");
    Click("Pause");
    EXPECT_THAT(Statuses(), ElementsAre("Pause"));

    Click("Delete All");
    EXPECT_THAT(Inputs(), IsEmpty());
    EXPECT_EQ(Ticker() + OutputField().text(), "");
}

TEST_F(PreviewTest, GivesWayToAnotherRowAndToTheBatch)
{
    Open(Texts{MakeClip(folder / "short.flv", {.seconds = 0.4}), "/missing.flv", MakeLongClip(folder / "long.flv")});
    const auto doubleClick = [this](int row) {
        const QPoint place = List().visualRect(List().model()->index(row, 0)).center();
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, place);
        QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, place);
    };

    Click("Play");
    doubleClick(0);
    EXPECT_THAT(Statuses(), ElementsAre("Playing", "Ready", "Ready"));
    EXPECT_TRUE(WaitUntil([this] { return Statuses()[0] == "Ready"; }));

    doubleClick(1);
    EXPECT_THAT(user.TakeMessages(), ElementsAre(strings::kPlayFailed));

    doubleClick(2);
    Click("Start");
    EXPECT_THAT(Statuses(), ElementsAre("0%", "Ready", "Ready"));
    EXPECT_EQ(Ticker(), "");
}

} // namespace
