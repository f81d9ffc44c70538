#pragma once

#include "platform/core/Messages.h"
#include "platform/core/Worker.h"
#include "updater/Updater.h"

#include <QDialog>

class QLabel;
class QProgressBar;

// The wizard's one window. It checks for an update as soon as it is made, and closes when one has been installed.
class CWizardDlg : public QDialog {
public:
    explicit CWizardDlg(const std::string& suiteFolder);
    ~CWizardDlg() override { OnDestroy(); }

    void reject() override { OnCancel(); }

private:
    enum class Busy { Idle, Checking, Downloading };

    void CreateControls();
    void OnInitDialog();
    void OnDownload();
    void OnCancel();
    void OnDestroy();

    void CheckThread(const platform::MessageTarget& dialog, const std::stop_token& stop);
    void DownloadThread(const platform::MessageTarget& dialog, const std::stop_token& stop);
    bool StartFileThread();

    void WindowProc(const platform::Message& message);
    void OnCheckDone(bool updateListed);
    void OnFileDone();
    void OnProgress(const DownloadProgress& progress);
    void Finish(const char* status);

    QProgressBar* m_progress = nullptr;
    QLabel* m_statusText = nullptr;
    QLabel* m_progressText = nullptr;
    QLabel* m_versionsText = nullptr;
    QPushButton* m_download = nullptr;

    // Belongs to the thread that runs while the dialog is busy.
    Updater m_updater;
    std::size_t m_finishedCount = 0;
    Busy m_busy = Busy::Idle;

    platform::MessageReceiver m_messages{[this](const platform::Message& message) { WindowProc(message); }};
    platform::Worker m_checkThread;
    platform::Worker m_fileThread;
};
