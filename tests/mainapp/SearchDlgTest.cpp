#include "mainapp/dialogs/SearchDlg.h"
#include "tests/support/Widgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gmock/gmock.h>

namespace {

TEST(SearchDlgTest, RefusesOnlyAnEmptyText)
{
    support::DialogUser user;
    CSearchDlg dialog(nullptr);
    dialog.show();
    auto& text = support::Child<QLineEdit>(dialog, "Find what:");
    QTest::keyClick(&text, Qt::Key_Return);
    EXPECT_THAT(user.TakeMessages(), testing::ElementsAre("Please input the search key words."));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.SearchDownloading());

    dialog.findChild<QComboBox*>()->setCurrentText("Downloaded");
    QTest::keyClicks(&text, " \r");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.SearchText(), " ");
    EXPECT_FALSE(dialog.SearchDownloading());
}

} // namespace
