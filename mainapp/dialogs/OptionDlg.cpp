#include "mainapp/dialogs/OptionDlg.h"

#include "mainapp/dialogs/AdapterPage.h"
#include "mainapp/dialogs/DialogParts.h"
#include "mainapp/dialogs/DownloadPage.h"
#include "mainapp/dialogs/GeneralPage.h"
#include "mainapp/widgets/IconListBox.h"
#include "resources/mainapp/Strings.h"

#include <QStackedWidget>

#include <algorithm>

COptionDlg::COptionDlg(QWidget* parent, CTrafficCapture& capture, AppSettings& settings, const std::string& probePage)
    : QDialog(parent)
{
    constexpr QSize kSize(357, 193);

    const platform::DialogUnits units = SetUpDialog(*this, "Option", kSize);
    auto* list = units.Add<CIconListBox>({kDialogMargin, 5, 78, 163});
    list->SetImageList({":/mainapp/option-page.svg"});
    auto* frame = units.Add<QStackedWidget>({QPoint(91, 2), COptionPage::kSize});

    const auto addPage = [this, list, frame](const char* title, COptionPage* page) {
        list->AddString(title, 0);
        frame->addWidget(page);
        m_pages.insert(m_pages.begin(), page);
    };
    addPage(strings::kAdapterPage, new CAdapterPage(frame, settings, capture, probePage));
    addPage(strings::kDownloadPage, new CDownloadPage(frame, settings));
    addPage(strings::kGeneralPage, new CGeneralPage(frame, settings));
    connect(list, &QListWidget::currentRowChanged, frame, &QStackedWidget::setCurrentIndex);
    list->setCurrentRow(0);

    AddOkAndCancel(*this, kSize);
}

void COptionDlg::accept()
{
    if (std::ranges::all_of(m_pages, &COptionPage::Apply))
        QDialog::accept();
}
