#include "mainapp/widgets/IconListBox.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class IconListBoxTest : public testing::Test {
protected:
    IconListBoxTest()
    {
        m_list.SetImageList({":/mainapp/option-page.svg"});
        m_list.AddString("Short", 0);
        m_list.AddString("A text that is long enough to need a good many lines in so narrow a list as this one", 0);
        m_list.resize(130, 300);
        m_list.show();
    }

    QRect Row(int index) const { return m_list.visualItemRect(m_list.item(index)); }

    CIconListBox m_list{nullptr};
};

TEST_F(IconListBoxTest, ARowFitsItsIconAndItsWrappedText)
{
    EXPECT_EQ(Row(0).height(), 40);
    EXPECT_GT(Row(1).height(), 4 * m_list.fontMetrics().height());
}

TEST_F(IconListBoxTest, TheHighlightStyleDecidesWhatIsFilled)
{
    using Style = CIconListBox::HighlightStyle;
    const std::tuple<Style, bool, bool> cases[] = {
        {Style::WholeRow, true, true}, {Style::TextArea, false, true}, {Style::TextOnly, false, false}};
    m_list.setCurrentRow(0);
    const QColor highlight = m_list.palette().highlight().color();
    for (const auto& [style, besideIcon, aboveText] : cases) {
        m_list.SetHighlightStyle(style);
        const QImage picture = m_list.viewport()->grab().toImage();
        EXPECT_EQ(picture.pixelColor(2, 20) == highlight, besideIcon);
        EXPECT_EQ(picture.pixelColor(100, 4) == highlight, aboveText);
        EXPECT_EQ(picture.pixelColor(100, 20), highlight);
    }
}

TEST_F(IconListBoxTest, ADisabledItemSwallowsADoubleClick)
{
    m_list.SetItemInfo(1, {.disabled = true});
    const QSignalSpy doubleClicks(&m_list, &QListWidget::doubleClicked);
    for (const int index : {0, 1}) {
        QTest::mouseClick(m_list.viewport(), Qt::LeftButton, {}, Row(index).center());
        QTest::mouseDClick(m_list.viewport(), Qt::LeftButton, {}, Row(index).center());
        EXPECT_EQ(doubleClicks.count(), 1);
        EXPECT_EQ(m_list.IsEnabled(index), index == 0);
    }
}

} // namespace
