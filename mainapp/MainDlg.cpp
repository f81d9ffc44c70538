#include "mainapp/MainDlg.h"

#include "engine/download/Socket.h"
#include "mainapp/Messages.h"
#include "mainapp/dialogs/AdapterDetectDlg.h"
#include "mainapp/widgets/StartupSplash.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompts.h"
#include "resources/mainapp/Strings.h"

#include <utility>

namespace {

constexpr QRect kNotifierText(QPoint(10, 35), QPoint(186, 95));

} // namespace

CMainDlg::CMainDlg(std::string programFolder)
    : m_programFolder(std::move(programFolder)), m_site(platform::Site::Load(m_programFolder)),
      m_receiver([this](const platform::Message& message) { WindowProc(message); }),
      m_notifier(":/mainapp/notifier.svg", kNotifierText, Window(), this)
{
    setWindowFlags(Qt::Window);
    setWindowTitle(strings::kProgramName);
    CreateControls();
    CreateMenus();
    m_tray.emplace(windowIcon(), strings::kProgramName, &m_trayMenu);
    connect(&m_saveTimer, &QTimer::timeout, this, &CMainDlg::WriteTasks);
}

CMainDlg::~CMainDlg()
{
    OnDestroy();
}

bool CMainDlg::OnInitDialog()
{
    CStartupSplash::Enable(true);
    CStartupSplash::Show(this, ":/mainapp/splash.svg");

    LoadSettings();
    LoadTasks();

    if (!SockStartup() || !StartCapture()) {
        platform::ShowMessage(this, strings::kInitFailed);
        return false;
    }
    if (platform::Application::IsQuitting())
        return true;
    StartUpdateCheck();
    AutoStartTasks();
    show();
    CStartupSplash::PreTranslate({WM_HIDE_SPLASH});
    return true;
}

void CMainDlg::OnDestroy()
{
    // From here on no report of another thread may add or restart a task.
    m_receiver.Close();
    m_capture.Stop();
    m_capture.Cleanup();
    m_queries.clear();
    m_updateCheck.reset();
    if (std::exchange(m_tasksLoaded, false))
        SaveTasks();
    m_tasks.RemoveAll();
    if (std::exchange(m_settingsLoaded, false))
        SaveSettings();
}

void CMainDlg::WindowProc(const platform::Message& message)
{
    switch (message.id) {
    case WM_ADD_TASK:
        OnAddTask(message);
        break;
    case WM_DOWNLOAD_NOTIFY:
        if (const auto* progress = message.Data<DownloadProgress>(); progress && message.code == kDownloadProgress)
            OnDownloadProgress(*progress);
        else if (progress && message.code == kDownloadEnded)
            OnDownloadDone(*progress);
        break;
    case WM_CATEGORY_CLICK:
        SwitchList(static_cast<List>(message.code));
        break;
    case WM_RUN_UPDATER:
        if (RunUpdater())
            accept();
        else
            platform::ShowMessage(this, strings::kUpdateFailed);
        break;
    default:
        break;
    }
}

bool CMainDlg::StartCapture()
{
    const auto fail = [this](const char* text) {
        platform::ShowMessage(this, text);
        return false;
    };
    if (!m_capture.Init(Window(), WM_ADD_TASK))
        return fail(strings::kCaptureInitFailed);
    if (m_capture.GetDeviceCount() <= 0)
        return fail(strings::kNoAdapterFound);

    // A saved device that is down or does not open counts as one that is not there.
    const std::optional<CaptureDevice> saved = m_capture.FindDevice(m_settings.NetAdapter);
    if (!m_settings.AutoDetect && saved && m_capture.Start(*saved))
        return true;
    CAdapterDetectDlg detection(this, m_capture, true, m_settings.NetAdapter, m_site.ProbePage);
    detection.exec();
    if (const std::optional<CaptureDevice> found = detection.FoundDevice(); found && m_capture.Start(*found))
        return true;
    // A failed detection invites the user to choose an adapter in the options, so the program has to come up.
    for (const CaptureDevice& device : m_capture.GetFallbackDevices()) {
        if (m_capture.Start(device))
            return true;
    }
    return fail(strings::kCaptureStartFailed);
}

void CMainDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized())
        return;
    // The tray is the only way back to a hidden window, and a modal dialog keeps the clicks from its icon.
    if (QSystemTrayIcon::isSystemTrayAvailable() && !QApplication::activeModalWidget()) {
        hide();
        m_tray->show();
    }
}

void CMainDlg::OnShowMainWindow()
{
    m_tray->hide();
    showNormal();
    raise();
    activateWindow();
    // The window manager minimised an open question along with this window, and does not bring it back by itself.
    for (QDialog* dialog : findChildren<QDialog*>()) {
        if (dialog->isVisible())
            dialog->showNormal();
    }
}
