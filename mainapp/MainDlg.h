#pragma once

#include "engine/capture/TrafficCapture.h"
#include "engine/download/DownloadTaskTable.h"
#include "mainapp/AppSettings.h"
#include "mainapp/DownloadedList.h"
#include "mainapp/DownloadingList.h"
#include "mainapp/Menus.h"
#include "mainapp/SettingsStore.h"
#include "mainapp/widgets/BitmapStrip.h"
#include "mainapp/widgets/CategoryBar.h"
#include "mainapp/widgets/WebBanner.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/core/BackgroundCall.h"
#include "platform/core/Site.h"
#include "platform/ui/MainDialog.h"
#include "platform/ui/Notifier.h"
#include "platform/ui/SystemTray.h"

#include <QMenuBar>
#include <QTimer>

#include <map>

class CImageButton;
struct UrlInfo;

// The main window. It owns the capture and the tasks; each group of operations below has a source file of its own.
class CMainDlg : public platform::MainDialog {
public:
    // In the order of the category bar.
    enum class List { Downloading = 0, Downloaded = 1 };

    // The folder holds the other programs, Site.ini and the task list.
    explicit CMainDlg(std::string programFolder);
    ~CMainDlg() override;

    // False when the program cannot run; the user has been told.
    bool OnInitDialog();
    // Stops all work and saves what was loaded. The destructor calls it at the latest.
    void OnDestroy();

    void LoadSettings();
    void LoadTasks();
    // Stops the running tasks first.
    void SaveTasks();
    void StartUpdateCheck();

    platform::MessageTarget Window() const { return m_receiver.Target(); }
    AppSettings& Settings() { return m_settings; }

    void OnCommand(CommandId id);
    bool IsCommandEnabled(CommandId id) const;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    using Paths = std::vector<std::string>;

    // Start and end
    void WindowProc(const platform::Message& message);
    bool StartCapture();
    void OnShowMainWindow();

    // Layout
    void CreateControls();
    void CreateMenus();
    void ShowListMenu(List list, QPoint position);
    void SwitchList(List list);
    CTaskList& ShownList();
    const CTaskList& ShownList() const;
    int BannerBottom() const { return m_banner.geometry().bottom() + 1; }
    void PaintBackground(QPainter& painter) const;
    void PaintFrames(QPainter& painter) const;

    // Intake
    void OnAddTask(const platform::Message& message);
    void FinishIntake(TaskRecord record, const std::optional<UrlInfo>& info);
    std::optional<std::string> MakeOutputPath(std::string_view url) const;
    std::optional<std::string> MakeUniquePath(std::string_view path) const;
    bool IsDuplicateTask(const std::string& url) const;
    // Whether a task saves at this path, as the path's folder compares names.
    bool IsPathOfTask(const std::string& path) const;
    std::uint32_t FreeTaskId(std::uint32_t id) const;
    void InsertTask(const TaskRecord& record);
    void OnDownloadProgress(const DownloadProgress& progress);
    void OnDownloadDone(const DownloadProgress& progress);
    void OnDownloadFinished(const TaskRecord& record);
    bool PlayWaveResource(const QString& name);

    // Task commands
    bool HasFreePlace() const;
    bool StartTask(std::uint32_t id, bool fromScratch = false);
    void FillFreePlaces(std::optional<std::uint32_t> except);
    void StartSelected();
    void StartAll();
    void AutoStartTasks();
    void PauseSelected();
    void PauseAll();
    void DeleteTask(CTaskList& list, int row);
    void DeleteSelected();
    void DeleteAll();
    void OnSearch();
    void OnSearchNext();
    int FindTask(int start, const QString& text, List target);
    void OnCopyUrl();
    static void CopyToClipboard(const std::string& text);
    void OnTaskDetail();
    TaskRef SelectedTask() const;

    // Other commands
    struct Command;
    static const Command& CommandOf(CommandId id);
    void FillMenu(QMenu& menu, MenuItems items);
    void OnNewTask();
    void OnOpenFolder();
    void OnAutoRun() { m_settings.AutoRun = !m_settings.AutoRun; }
    void OnShutDown() { m_settings.ShutDown = !m_settings.ShutDown; }
    void OnAdapterTest();
    void OnOptions();
    void OnOnlineHelp();
    void OnMailSupport();
    void OnHomePage();
    void OnAbout();

    // The other programs
    Paths SelectedFiles() const;
    Paths AllFiles() const;
    void PlaySelected();
    void PlayAll();
    void ConvertSelected();
    void ConvertAll();
    void OnRunPlayer() { RunPlayer({}); }
    void OnRunConverter();
    void RunPlayer(const Paths& paths) const;
    void RunConverter(const Paths& paths) const;
    void CheckForUpdate(const std::string& offered);
    void OnCheckUpdate() { RunUpdater(); }
    bool RunUpdater() const;

    // Persistence
    void SaveSettings();
    void SetAutoRun(bool on) const;
    std::string GetTaskFilePath() const;
    void SaveTasksSoon();
    void WriteTasks();

    const std::string m_programFolder;
    const platform::Site m_site;
    platform::MessageReceiver m_receiver;
    AppSettings m_settings;
    SettingsStore m_settingsStore;
    // What was not loaded is not saved over.
    bool m_settingsLoaded = false;
    bool m_tasksLoaded = false;
    QTimer m_saveTimer;
    bool m_saveFailureTold = false;

    QMenuBar m_menuBar{this};
    CWebBanner m_banner{this};
    std::map<CommandId, CImageButton*> m_buttons;
    CMainCategoryBar m_categoryBar{this};
    CDownloadingList m_downloading{this};
    CDownloadedList m_downloaded{this};
    CBitmapStrip m_bottomStrip{this};
    platform::Picture m_background = ":/common/backdrop.svg";
    platform::Picture m_buttonStrip = ":/common/top-strip.svg";
    QMenu m_trayMenu;
    std::optional<platform::SystemTray> m_tray;
    platform::Notifier m_notifier;
    platform::SoundPlayer m_sound;

    List m_activeList = List::Downloading;
    QString m_searchText;
    List m_searchTarget = List::Downloading;
    int m_lastHit = CTaskList::kNoRow;

    CTrafficCapture m_capture;
    CDownloadTaskTable m_tasks;
    // The addresses whose servers are being asked about them.
    std::map<std::string, platform::BackgroundCall> m_queries;
    std::optional<platform::BackgroundCall> m_updateCheck;
};
