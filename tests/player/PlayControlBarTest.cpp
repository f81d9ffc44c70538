#include "player/PlayControlBar.h"

#include "player/Labels.h"
#include "tests/player/Thumbs.h"

#include <gmock/gmock.h>

#include <tuple>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(Labels, ShowTheFileNameAndTheTimes)
{
    EXPECT_EQ(GetTitleFromPath("/my videos/a.b.flv"), "a.b.flv");
    EXPECT_EQ(GetTitleFromPath("a.flv"), "");

    const std::tuple<double, double, const char*> cases[] = {
        {0, 59.9, " 00:00/00:59"},
        {3599, 3600, " 59:59/01:00:00"},
        {5, 3725, " 00:05/01:02:05"},
        {-1, 1e300, " 00:00/596523:14:07"},
    };
    for (const auto& [position, duration, text] : cases)
        EXPECT_EQ(FormatProgress(position, duration), text);
}

class ControlBar : public testing::Test {
protected:
    using Request = std::tuple<platform::MessageId, int, int>;

    ControlBar()
    {
        bar.resize(420, 54);
        bar.show();
    }

    std::vector<Request> TakeRequests()
    {
        while (platform::MessageQueue::OfThisThread()->DispatchOne()) {
        }
        return std::exchange(requests, {});
    }

    std::vector<Request> requests;
    PlayState state = PlayState::Playing;
    platform::MessageReceiver frame{[this](const platform::Message& message) {
        requests.emplace_back(message.id, message.Data<ThumbPosition>()->travel, message.Data<ThumbPosition>()->offset);
    }};
    CPlayControlBar bar{frame.Target(), [this] { return state; }, nullptr};
};

TEST_F(ControlBar, TheThumbsKeepTheirMeaningWhenTheWidthChanges)
{
    bar.UpdateTime(100, 25);
    bar.SetVolumeThumb(0xffffffff, 0xffffffff);
    EXPECT_EQ(SeekThumb(bar).pos(), QPoint(102, 3));
    EXPECT_EQ(VolumeThumb(bar).pos(), QPoint(361, 26));

    bar.resize(820, 54);
    EXPECT_EQ(SeekThumb(bar).x(), 202);
    EXPECT_EQ(VolumeThumb(bar).x(), 761);

    bar.UpdateTime(100, 130);
    EXPECT_EQ(SeekThumb(bar).x(), 802);
    bar.UpdateTime(0, 0);
    bar.SetVolumeThumb(0, 5);
    EXPECT_EQ(SeekThumb(bar).x(), 2);
    EXPECT_EQ(VolumeThumb(bar).x(), 720);
    EXPECT_EQ(TimeLabel(bar).accessibleName(), " 02:10/01:40");
}

TEST_F(ControlBar, TheTimeIsNeverClippedOrCovered)
{
    const QWidget& time = TimeLabel(bar);
    for (const double duration : {10, 3599, 3725, 360000}) {
        bar.UpdateTime(duration, duration);
        EXPECT_GT(time.width(), time.fontMetrics().horizontalAdvance(time.accessibleName())) << duration;
        EXPECT_EQ(TitleLabel(bar).x(), time.geometry().right() + 1);
        EXPECT_EQ(TitleLabel(bar).geometry().right() + 1, 420 - 132);
    }
}

TEST_F(ControlBar, ADraggedThumbFollowsOnlyTheMouseAndStaysOnItsTrack)
{
    {
        Drag drag(SeekThumb(bar));
        drag.To(302);
        drag.To(403);
        bar.UpdateTime(100, 1);
    }
    {
        Drag drag(VolumeThumb(bar));
        drag.To(361);
        drag.To(319);
        bar.SetVolumeThumb(100, 50);
    }
    EXPECT_THAT(TakeRequests(), ElementsAre(Request(WM_SEEK_TO, 400, 300), Request(WM_SET_VOLUME, 41, 41)));
}

TEST_F(ControlBar, ASeekNeedsAFileThatPlaysThroughoutTheDrag)
{
    {
        Drag drag(SeekThumb(bar));
        drag.To(200);
        bar.UpdateTime(0, 0);
    }
    state = PlayState::Paused;
    Drag(SeekThumb(bar)).To(200);
    EXPECT_THAT(TakeRequests(), IsEmpty());
    EXPECT_EQ(SeekThumb(bar).x(), 2);
}

} // namespace
