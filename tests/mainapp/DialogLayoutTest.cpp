#include "mainapp/dialogs/AboutDlg.h"
#include "mainapp/dialogs/AdapterDetectDlg.h"
#include "mainapp/dialogs/OptionDlg.h"
#include "mainapp/dialogs/SearchDlg.h"
#include "mainapp/dialogs/TaskDetailDlg.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Widgets.h"

#include <QCheckBox>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

void ExpectNothingClipped(const QDialog& dialog)
{
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        EXPECT_LE(label->heightForWidth(label->width()), label->height()) << label->text().toStdString();
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        const int needed = qobject_cast<const QCheckBox*>(button)
                               ? button->sizeHint().width()
                               : button->fontMetrics().horizontalAdvance(button->text());
        EXPECT_LE(needed, button->width()) << button->text().toStdString();
    }
}

TEST(DialogLayoutTest, EveryTextFitsItsControl)
{
    const support::TempFolder folder;
    CTrafficCapture capture;
    AppSettings settings;
    TaskRecord record;
    ExpectNothingClipped(CAboutDlg(nullptr, "2.0.20070925", {}));
    ExpectNothingClipped(CAdapterDetectDlg(nullptr, capture, true, settings.NetAdapter, {}));
    ExpectNothingClipped(COptionDlg(nullptr, capture, settings, {}));
    ExpectNothingClipped(CSearchDlg(nullptr));
    ExpectNothingClipped(CTaskDetailDlg(nullptr, record, CTaskDetailDlg::Mode::NewTask, folder.Path()));
}

} // namespace
