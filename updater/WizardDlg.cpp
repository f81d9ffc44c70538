#include "updater/WizardDlg.h"

#include "platform/core/Text.h"
#include "platform/ui/AboutBox.h"
#include "platform/ui/DialogBanner.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Theme.h"
#include "resources/updater/Strings.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

enum WizardMessage : platform::MessageId {
    WM_CHECK_FAILED = 2025,
    WM_CHECK_DONE = 2026,
    WM_FILE_FAILED = 2027,
    WM_FILE_DONE = 2028,
    WM_UPDATE_PROGRESS = 3040,
};

constexpr int kComplete = 100;
constexpr double kKilobyte = 1024;
constexpr double kMegabyte = 1024 * kKilobyte;

// File names and versions come from the network, and may be too long for their line.
std::string FitToLine(const std::string& word, const QLabel& label)
{
    return label.fontMetrics().elidedText(QString::fromStdString(word), Qt::ElideMiddle, label.width()).toStdString();
}

} // namespace

CWizardDlg::CWizardDlg(const std::string& suiteFolder) : m_updater(suiteFolder)
{
    CreateControls();
    OnInitDialog();
}

void CWizardDlg::CreateControls()
{
    constexpr int kWidth = 312;

    setWindowTitle("Kestrune Update Wizard");
    const platform::DialogUnits units(this);
    setFixedSize(units.Size(kWidth, 173));
    units.Add<platform::DialogBanner>({0, 0, kWidth, platform::DialogBanner::kHeight});
    const platform::Picture icon = ":/updater/update.svg";
    units.Add<QLabel>({14, 56, 24, 24})->setPixmap(icon.Render(icon.Size(), devicePixelRatio()));
    m_statusText = units.AddLabel({42, 55, 256, 26});
    m_versionsText = units.AddLabel({42, 82, 256, 18});
    m_progress = units.Add<QProgressBar>({42, 105, 256, 10});
    m_progress->setTextVisible(false);
    m_progressText = units.AddLabel({42, 119, 256, 10});
    auto* separator = units.Add<QFrame>({0, 143, kWidth, 1});
    separator->setFrameShape(QFrame::HLine);
    separator->setStyleSheet("color: " + platform::theme::kFrame.name());

    m_download = units.Add<QPushButton>({192, 151, 50, 14}, "Download");
    m_download->setDefault(true);
    connect(m_download, &QPushButton::clicked, this, &CWizardDlg::OnDownload);
    connect(units.Add<QPushButton>({248, 151, 50, 14}, "Cancel"), &QPushButton::clicked, this, &CWizardDlg::OnCancel);
}

void CWizardDlg::OnInitDialog()
{
    platform::AddSystemMenuItem(this, strings::kAboutWizard,
                                [this] { platform::AboutBox("Nivvick", "1.0", this).exec(); });
    m_statusText->setText(strings::kChecking);
    m_download->hide();
    m_progress->hide();
    m_progress->setRange(0, kComplete);

    m_updater.ReadCurrentVersion();
    m_busy = Busy::Checking;
    const auto check = [this, dialog = m_messages.Target()](std::stop_token stop) { CheckThread(dialog, stop); };
    if (!m_updater.HasServer() || !m_checkThread.Start(check))
        Finish(strings::kCheckFailed);
}

void CWizardDlg::OnDownload()
{
    m_download->setEnabled(false);
    m_progress->show();
    if (!StartFileThread())
        platform::ShowMessage(this, strings::kUpdateFailed);
}

void CWizardDlg::OnCancel()
{
    if (m_busy != Busy::Idle && !platform::AskYesNo(this, strings::kConfirmQuit))
        return;
    QDialog::reject();
    OnDestroy();
}

void CWizardDlg::OnDestroy()
{
    // First, so that a download that has just ended is not installed after all.
    m_messages.Close();
    m_checkThread.Stop();
    m_fileThread.Stop();
}

void CWizardDlg::CheckThread(const platform::MessageTarget& dialog, const std::stop_token& stop)
{
    // Here, because the keyring may take its time over the password.
    m_updater.LoadProxySettings(stop);
    if (m_updater.ReadManifest(stop))
        dialog.Post({WM_CHECK_DONE, m_updater.FileCount() > 0});
    else
        dialog.Post({WM_CHECK_FAILED});
}

void CWizardDlg::DownloadThread(const platform::MessageTarget& dialog, const std::stop_token& stop)
{
    dialog.Post({m_updater.DownloadNextFile(dialog, WM_UPDATE_PROGRESS, stop) ? WM_FILE_DONE : WM_FILE_FAILED});
}

bool CWizardDlg::StartFileThread()
{
    const bool started = m_fileThread.Start(
        [this, dialog = m_messages.Target()](std::stop_token stop) { DownloadThread(dialog, stop); });
    m_busy = started ? Busy::Downloading : Busy::Idle;
    return started;
}

void CWizardDlg::WindowProc(const platform::Message& message)
{
    switch (static_cast<WizardMessage>(message.id)) {
    case WM_CHECK_FAILED:
        return Finish(strings::kCheckFailed);
    case WM_CHECK_DONE:
        return OnCheckDone(message.code != 0);
    case WM_FILE_FAILED:
        return Finish(strings::kUpdateFailed);
    case WM_FILE_DONE:
        return OnFileDone();
    case WM_UPDATE_PROGRESS:
        return OnProgress(*message.Data<DownloadProgress>());
    }
}

void CWizardDlg::OnCheckDone(bool updateListed)
{
    Finish(updateListed ? strings::kUpdateAvailable : strings::kUpToDate);
    if (!updateListed)
        return;
    m_versionsText->setText(QString::fromStdString(
        platform::Format("%s %s  %s %s", strings::kCurrentVersion, m_updater.CurrentVersion().c_str(),
                         strings::kNewVersion, FitToLine(m_updater.NewVersion(), *m_versionsText).c_str())));
    m_download->show();
    m_download->setFocus();
}

void CWizardDlg::OnFileDone()
{
    m_busy = Busy::Idle;
    if (++m_finishedCount < m_updater.FileCount()) {
        if (!StartFileThread())
            Finish(strings::kUpdateFailed);
    } else if (m_updater.InstallFiles()) {
        m_updater.RunMainProgram();
        OnCancel();
    } else {
        Finish(strings::kUpdateFailed);
    }
}

void CWizardDlg::OnProgress(const DownloadProgress& progress)
{
    if (progress.Kind != ProgressKind::Block)
        return;
    const int percent = Percent(progress.CurrentBytes, progress.TotalBytes);
    m_progress->setValue(percent);
    m_statusText->setText(QString::fromStdString(platform::Format("%s %s (%zu/%zu)", strings::kDownloading,
                                                                  FitToLine(progress.FileName, *m_statusText).c_str(),
                                                                  m_finishedCount + 1, m_updater.FileCount())));
    m_progressText->setText(QString::fromStdString(platform::Format("%s: %5.1fKB (%3.1fMB) %d%% ", strings::kDownloaded,
                                                                    progress.CurrentBytes / kKilobyte,
                                                                    progress.TotalBytes / kMegabyte, percent)));
}

void CWizardDlg::Finish(const char* status)
{
    m_busy = Busy::Idle;
    m_statusText->setText(status);
}
