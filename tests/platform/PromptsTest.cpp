#include "platform/ui/Prompts.h"

#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"
#include "tests/support/Widgets.h"

#include <QComboBox>
#include <QFileDialog>
#include <QListView>

#include <gmock/gmock.h>

namespace {

bool ComesToShow(const QDialog& dialog, const QStringList& names)
{
    const auto* list = dialog.findChild<QListView*>("listView");
    return support::WaitUntil([&] {
        QStringList shown;
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
            shown << list->model()->index(row, 0, list->rootIndex()).data().toString();
        return shown == names;
    });
}

TEST(Prompts, AllFilesIncludesNamesWithoutADot)
{
    const support::TempFolder folder;
    for (const char* name : {"a.flv", "b.txt", "c"})
        support::WriteFile(folder / name, "");

    const support::DialogUser user([&](QDialog& dialog) {
        dynamic_cast<QFileDialog&>(dialog).setDirectory(QString::fromStdString(folder.Path()));
        auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
        EXPECT_EQ(types->currentText(), "Videos (*.flv)");
        EXPECT_TRUE(ComesToShow(dialog, {"a.flv"}));

        types->setCurrentIndex(1);
        emit types->activated(1);
        EXPECT_EQ(types->currentText(), "All files (*.*)");
        EXPECT_TRUE(ComesToShow(dialog, {"a.flv", "b.txt", "c"}));
        dialog.reject();
    });
    EXPECT_FALSE(platform::ChooseFileToOpen(nullptr, "Videos (*.flv)|*.flv|All files (*.*)|*.*||"));
}

} // namespace
