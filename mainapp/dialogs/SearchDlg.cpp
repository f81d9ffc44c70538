#include "mainapp/dialogs/SearchDlg.h"

#include "mainapp/dialogs/DialogParts.h"
#include "resources/mainapp/Strings.h"

#include <QComboBox>

CSearchDlg::CSearchDlg(QWidget* parent) : QDialog(parent)
{
    constexpr QSize kSize(296, 134);

    const platform::DialogUnits units = SetUpBannerDialog(*this, "Search Dialog", kSize);
    m_text = AddField<QLineEdit>(units, kDialogMargin, "Find what:", {65, 61, 224, kFieldHeight});
    m_list = AddField<QComboBox>(units, kDialogMargin, "In task types:", {65, 82, 224, kFieldHeight});
    m_list->addItems({strings::kDownloading, strings::kDownloaded});
    AddOkAndCancel(*this, kSize);
}

QString CSearchDlg::SearchText() const
{
    return m_text->text();
}

bool CSearchDlg::SearchDownloading() const
{
    return m_list->currentIndex() == 0;
}

void CSearchDlg::accept()
{
    if (SearchText().isEmpty())
        RefuseField(*m_text, strings::kSearchTextMissing);
    else
        QDialog::accept();
}
