#include "platform/ui/ProgressList.h"
#include "tests/support/Widgets.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QHeaderView>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

using platform::ProgressList;

class ProgressListTest : public testing::Test {
protected:
    ProgressListTest()
    {
        list.resize(300, 200);
        list.SetColumns({{.title = "Name", .width = 200, .tooltips = true}});
        for (const std::uint64_t value : {7, 8, 9})
            list.AppendRow({{{"<img src=x>"}}, value});
        list.show();
    }

    ProgressList list;
};

TEST_F(ProgressListTest, TheSelectionStaysWithItsRowAndGoesWithIt)
{
    list.SelectRow(1);
    list.DeleteRow(0);
    EXPECT_EQ(list.SelectedRow(), list.FindRow(8));
    list.DeleteRow(0);
    EXPECT_EQ(list.SelectedRow(), ProgressList::kNoRow);
}

TEST_F(ProgressListTest, AClickBelowTheRowsSelectsNone)
{
    list.SelectRow(1);
    const QSignalSpy clicks(&list, &ProgressList::RowClicked);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(20, 150));
    EXPECT_EQ(clicks.at(0).at(0), ProgressList::kNoRow);
    EXPECT_EQ(list.SelectedRow(), ProgressList::kNoRow);
}

TEST_F(ProgressListTest, TheTitlesCheckBoxFollowsTheRowsAndSetsThemAll)
{
    list.SetColumns({{.title = "Name", .width = 200, .checkBox = true}});
    for (const bool checked : {true, false})
        list.AppendRow({{{.text = "row", .checked = checked}}});
    QWidget* const titles = list.horizontalHeader()->viewport();
    const auto clickAt = [&](int x) {
        QTest::mouseClick(titles, Qt::LeftButton, {}, QPoint(x, titles->height() / 2));
        return std::pair(*list.Cell(0, 0).checked, *list.Cell(1, 0).checked);
    };
    const QImage cleared = titles->grab().toImage();

    EXPECT_EQ(clickAt(100), std::pair(true, false));
    EXPECT_EQ(clickAt(8), std::pair(true, true));
    EXPECT_NE(titles->grab().toImage(), cleared);
    EXPECT_EQ(clickAt(8), std::pair(false, false));
}

TEST_F(ProgressListTest, TheModelKeepsToTheRulesOfItsViewsAlsoWithoutACurrentRow)
{
    static QStringList complaints;
    complaints.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType /*type*/, const QMessageLogContext& /*context*/, const QString& text) { complaints << text; });
    {
        const QAbstractItemModelTester tester(list.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
        list.AppendRow({{{"new"}}, 10});
        list.SetCellProgress(3, 0, 50);
        list.SelectRow(2);
        list.DeleteRow(2);
        list.SetColumns({{.title = "Name", .width = 200, .checkBox = true}, {.title = "Size"}});
        list.AppendRow({{{.text = "row", .checked = false}}});
        list.model()->setData(list.model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);

        // The copy key of a view asks for the current cell, whichever it is.
        QGuiApplication::clipboard()->setText("before");
        list.setFocus();
        list.selectionModel()->clearCurrentIndex();
        QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
        EXPECT_FALSE(list.model()->setData({}, Qt::Checked, Qt::CheckStateRole));
        list.DeleteAllRows();
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(complaints.isEmpty()) << complaints.join('\n').toStdString();
}

TEST_F(ProgressListTest, ATooltipShowsMarkupAsTextAndALongAddressWithinTheScreen)
{
    EXPECT_TRUE(list.model()->index(0, 0).data(Qt::ToolTipRole).toString().contains("&lt;img src=x&gt;"));

    QString url = "http://example.com/";
    for (int i = 0; i < 40; ++i)
        url += QString(i % 3 == 0 ? 70 : 8, QChar('a' + i % 26)) + (i % 2 ? "/" : "?x=");
    list.AppendRow({{{url}}});
    QToolTip::showText({0, 0}, list.model()->index(3, 0).data(Qt::ToolTipRole).toString());
    const QWidget* tip = nullptr;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->inherits("QTipLabel") && window->isVisible())
            tip = window;
    }
    ASSERT_TRUE(tip);
    EXPECT_LT(tip->width(), list.screen()->geometry().width());
    EXPECT_GT(tip->height(), 5 * tip->fontMetrics().height());
}

} // namespace
