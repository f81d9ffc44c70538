#include "mainapp/widgets/CategoryBar.h"
#include "mainapp/Messages.h"
#include "tests/support/Widgets.h"

#include <QAccessible>
#include <QTest>
#include <gmock/gmock.h>

namespace {

class CategoryBarTest : public testing::Test {
protected:
    CategoryBarTest()
    {
        m_bar.SetNotifyWindow(m_receiver.Target());
        m_bar.Setup();
        m_bar.AddItem("Third", "A tip", 77);
        m_bar.resize(120, 300);
        m_bar.show();
    }

    QPoint On(int item) const { return m_bar.GetItemRect(item).value().center(); }
    void Click(QPoint point) { QTest::mouseClick(&m_bar, Qt::LeftButton, {}, point); }
    QColor ColourOf(int item) { return m_bar.grab().toImage().pixelColor(1, On(item).y()); }

    std::vector<std::pair<int, unsigned>> m_clicks;
    platform::MessageReceiver m_receiver{[this](const platform::Message& message) {
        EXPECT_EQ(message.id, WM_CATEGORY_CLICK);
        m_clicks.emplace_back(message.code, *message.Data<unsigned>());
    }};
    CMainCategoryBar m_bar{nullptr};
};

TEST_F(CategoryBarTest, AnnouncesAPressAndSelectsOnARelease)
{
    Click(On(0));
    Click({5, 290});
    QTest::mousePress(&m_bar, Qt::LeftButton, {}, On(1));
    QTest::mouseRelease(&m_bar, Qt::LeftButton, {}, On(2));
    EXPECT_EQ(m_bar.Selected(), 0);

    Click(On(2));
    EXPECT_EQ(m_bar.Selected(), 2);
    EXPECT_EQ(m_bar.toolTip(), "A tip");
    EXPECT_THAT(m_clicks, testing::ElementsAre(std::pair(0, 0U), std::pair(1, 0U), std::pair(2, 77U)));
}

TEST_F(CategoryBarTest, HighlightsTheSelectedItemAndTheOneUnderTheMouse)
{
    Click(On(2));
    m_bar.SetSelected(1);
    EXPECT_EQ(ColourOf(0), QColor(251, 253, 253));
    EXPECT_EQ(ColourOf(1), QColor(210, 234, 246));
    EXPECT_EQ(ColourOf(2), QColor(237, 242, 251));
}

TEST_F(CategoryBarTest, ScrollsByItsButtonsOnlyWhileItemsAreOutOfView)
{
    const int rowHeight = m_bar.GetItemRect(0).value().height();
    m_bar.ScrollUp();
    m_bar.ScrollDown();
    EXPECT_EQ(m_bar.HitTest({5, 0}), 0);

    m_bar.resize(120, 2 * rowHeight + 20);
    EXPECT_FALSE(m_bar.GetItemRect(2));
    const QPoint bottom(5, m_bar.height() - 1);
    Click(bottom);
    EXPECT_FALSE(m_bar.GetItemRect(0));
    EXPECT_EQ(m_bar.GetItemRect(1).value().top(), 11);
    EXPECT_NE(m_bar.HitTest(bottom), CCategoryBar::kHitBottomButton);

    Click({5, 0});
    EXPECT_EQ(m_bar.HitTest({5, 0}), 0);
    EXPECT_THAT(m_clicks, testing::IsEmpty());
}

TEST_F(CategoryBarTest, ShowsItsItemsToAssistiveTools)
{
    m_bar.SetSelected(1);
    const QAccessibleInterface* item = QAccessible::queryAccessibleInterface(&m_bar)->child(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(QAccessible::Name), "Downloaded");
    EXPECT_TRUE(item->state().selected);
    EXPECT_EQ(m_bar.HitTest(m_bar.mapFromGlobal(item->rect().center())), 1);
}

} // namespace
