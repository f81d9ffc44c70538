#include "converter/BackdropDialog.h"
#include "converter/ImageSlider.h"

#include <QTest>

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::Pair;

class SliderTest : public testing::Test {
protected:
    SliderTest()
    {
        slider.SetChannelBitmaps(":/converter/channel.svg", ":/converter/channel-active.svg");
        slider.SetThumbBitmaps(":/converter/thumb.svg");
        QObject::connect(&slider, &CImageSlider::Scrolled,
                         [this](SliderMessage message, int position) { reports.emplace_back(message, position); });
    }

    void Drag(int from, int to)
    {
        QTest::mousePress(&slider, Qt::LeftButton, {}, {from, 5});
        QTest::mouseMove(&slider, {to, 5});
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, {to, 5});
    }

    CImageSlider slider;
    std::vector<std::pair<SliderMessage, int>> reports;
};

TEST_F(SliderTest, TheThumbJumpsOnlyWhenThePressMissesIt)
{
    slider.SetPos(50);
    Drag(78, 78);
    EXPECT_THAT(std::exchange(reports, {}), ElementsAre(Pair(WM_SLIDER_MOVED, 50)));
    Drag(33, 500);
    EXPECT_THAT(reports,
                ElementsAre(Pair(WM_SLIDER_MOVING, 20), Pair(WM_SLIDER_MOVING, 100), Pair(WM_SLIDER_MOVED, 100)));
    EXPECT_EQ(slider.PosToPixel(100), 140);

    slider.SetRange(0, 0, false);
    EXPECT_EQ(slider.GetPos(), 100);
    Drag(70, 90);
    EXPECT_EQ(slider.PosToPixel(slider.GetPos()), 6);
}

TEST_F(SliderTest, KeysStepWithinTheRange)
{
    const std::pair<Qt::Key, int> steps[] = {{Qt::Key_Left, 0},  {Qt::Key_PageDown, 20}, {Qt::Key_Down, 21},
                                             {Qt::Key_End, 100}, {Qt::Key_Right, 100},   {Qt::Key_PageUp, 80},
                                             {Qt::Key_Up, 79},   {Qt::Key_Home, 0}};
    for (const auto& [key, position] : steps) {
        QTest::keyClick(&slider, key);
        EXPECT_THAT(std::exchange(reports, {}), ElementsAre(Pair(WM_SLIDER_MOVED, position)));
    }
}

TEST(BackdropTest, TilesItsPictureAndTakesItsShapeFromAKey)
{
    CBackdropDialog dialog;
    dialog.resize(50, 50);
    dialog.SetBitmap(":/converter/preview-mask.svg", qRgb(255, 255, 255));
    EXPECT_EQ(dialog.mask().boundingRect(), QRect(0, 0, 20, 21));
    EXPECT_FALSE(dialog.mask().contains(QPoint(0, 0)));

    dialog.SetBitmap(":/converter/preview-mask.svg");
    EXPECT_TRUE(dialog.mask().isEmpty());
    EXPECT_EQ(dialog.grab().toImage().pixelColor(49, 49), Qt::black);
}

} // namespace
