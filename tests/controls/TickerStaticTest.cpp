#include "controls/TickerStatic.h"
#include "tests/support/Wait.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using support::WaitUntil;

TEST(TickerStatic, RefusesEmptySegmentsBadIndexesAndWildSpeeds)
{
    CTickerStatic ticker;
    EXPECT_FALSE(ticker.AddSegment({""}));
    EXPECT_TRUE(ticker.AddSegment({"a"}));
    EXPECT_FALSE(ticker.RemoveItem(-1));
    EXPECT_FALSE(ticker.RemoveItem(1));
    EXPECT_EQ(ticker.GetCount(), 1);

    for (const int speed : {1001, -1001, 0})
        ticker.SetSpeed(speed);
    EXPECT_EQ(ticker.GetSpeed(), 300);
}

TEST(TickerStatic, TextThatHasLeftComesBackFromTheOtherSide)
{
    CTickerStatic ticker;
    ticker.resize(20, 16);
    ticker.AddSegment({"ab"});

    ticker.SetSpeed(1000);
    ASSERT_TRUE(WaitUntil([&] { return ticker.GetOffset() < 0; }));
    ASSERT_TRUE(WaitUntil([&] { return ticker.GetOffset() > 10; }));
    ticker.SetSpeed(-1000);
    EXPECT_TRUE(WaitUntil([&] { return ticker.GetOffset() < 0; }));
}

TEST(TickerStatic, AClickGoesToTheParent)
{
    struct Parent : QWidget {
        void mousePressEvent(QMouseEvent* event) override { pressed = event->pos(); }
        QPoint pressed;
    } parent;
    CTickerStatic ticker(&parent);
    ticker.setGeometry(10, 20, 50, 16);

    QTest::mouseClick(&ticker, Qt::LeftButton, {}, QPoint(3, 4));
    EXPECT_EQ(parent.pressed, QPoint(13, 24));
}

} // namespace
