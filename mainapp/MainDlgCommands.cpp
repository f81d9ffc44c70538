#include "mainapp/MainDlg.h"

#include "engine/helpers/Shell.h"
#include "mainapp/Messages.h"
#include "mainapp/dialogs/AboutDlg.h"
#include "mainapp/dialogs/AdapterDetectDlg.h"
#include "mainapp/dialogs/OptionDlg.h"
#include "platform/ui/Prompts.h"
#include "resources/mainapp/Strings.h"

#include <QApplication>

#include <algorithm>
#include <memory>

namespace {

// What a menu item needs of the shown list to be enabled.
enum class Needs { Nothing, Rows, Selection, IdleSelection, RunningSelection, SearchHit };

// A tray menu that the desktop draws stays usable behind a modal dialog. False when none is open.
bool RaiseOpenDialog()
{
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog) {
        dialog->showNormal();
        dialog->raise();
        dialog->activateWindow();
    }
    return dialog != nullptr;
}

} // namespace

struct CMainDlg::Command {
    CommandId id;
    void (CMainDlg::*handler)();
    Needs needs = Needs::Nothing;
    // The list that has to be shown, if any.
    std::optional<List> list;
    // The setting that the item's check mark shows, if any.
    bool AppSettings::*checkMark = nullptr;
};

const CMainDlg::Command& CMainDlg::CommandOf(CommandId id)
{
    static const Command commands[] = {
        {ID_TASK_NEW, &CMainDlg::OnNewTask},
        {ID_TASK_START, &CMainDlg::StartSelected, Needs::IdleSelection, List::Downloading},
        {ID_TASK_PAUSE, &CMainDlg::PauseSelected, Needs::RunningSelection, List::Downloading},
        {ID_TASK_DELETE, &CMainDlg::DeleteSelected, Needs::Selection},
        {ID_TASK_START_ALL, &CMainDlg::StartAll, Needs::Rows, List::Downloading},
        {ID_TASK_PAUSE_ALL, &CMainDlg::PauseAll, Needs::Rows, List::Downloading},
        {ID_TASK_DELETE_ALL, &CMainDlg::DeleteAll, Needs::Rows},
        {ID_EDIT_SEARCH, &CMainDlg::OnSearch, Needs::Rows},
        {ID_EDIT_SEARCH_NEXT, &CMainDlg::OnSearchNext, Needs::SearchHit},
        {ID_EDIT_COPY_URL, &CMainDlg::OnCopyUrl, Needs::Selection, List::Downloading},
        {ID_TASK_DETAIL, &CMainDlg::OnTaskDetail, Needs::Selection},
        {ID_TASK_PLAY, &CMainDlg::PlaySelected, Needs::Selection, List::Downloaded},
        {ID_TASK_CONVERT, &CMainDlg::ConvertSelected, Needs::Selection, List::Downloaded},
        {ID_TASK_PLAY_ALL, &CMainDlg::PlayAll, Needs::Rows, List::Downloaded},
        {ID_TASK_CONVERT_ALL, &CMainDlg::ConvertAll, Needs::Rows, List::Downloaded},
        {ID_OPEN_FOLDER, &CMainDlg::OnOpenFolder},
        {ID_TOOLS_PLAYER, &CMainDlg::OnRunPlayer},
        {ID_TOOLS_CONVERTER, &CMainDlg::OnRunConverter},
        {.id = ID_TOOLS_AUTORUN, .handler = &CMainDlg::OnAutoRun, .checkMark = &AppSettings::AutoRun},
        {.id = ID_TOOLS_SHUTDOWN, .handler = &CMainDlg::OnShutDown, .checkMark = &AppSettings::ShutDown},
        {ID_TOOLS_ADAPTER_TEST, &CMainDlg::OnAdapterTest},
        {ID_TOOLS_OPTIONS, &CMainDlg::OnOptions},
        {ID_HELP_ONLINE, &CMainDlg::OnOnlineHelp},
        {ID_HELP_MAIL, &CMainDlg::OnMailSupport},
        {ID_HELP_HOMEPAGE, &CMainDlg::OnHomePage},
        {ID_HELP_CHECK_UPDATE, &CMainDlg::OnCheckUpdate},
        {ID_APP_ABOUT, &CMainDlg::OnAbout},
        {ID_TRAY_SHOW, &CMainDlg::OnShowMainWindow},
        {ID_FILE_EXIT, &CMainDlg::accept},
    };
    return *std::ranges::find(commands, id, &Command::id);
}

void CMainDlg::OnCommand(CommandId id)
{
    const Command& command = CommandOf(id);
    if (command.list.value_or(m_activeList) == m_activeList)
        (this->*command.handler)();
}

bool CMainDlg::IsCommandEnabled(CommandId id) const
{
    const Command& command = CommandOf(id);
    if (command.list.value_or(m_activeList) != m_activeList)
        return false;

    const bool hasRows = ShownList().RowCount() > 0;
    const TaskRef selected = SelectedTask();
    switch (command.needs) {
    case Needs::Rows:
        return hasRows;
    case Needs::Selection:
        return selected != nullptr;
    case Needs::IdleSelection:
        return selected && selected->Status() != DownloadStatus::Downloading;
    case Needs::RunningSelection:
        return selected && selected->Status() == DownloadStatus::Downloading;
    case Needs::SearchHit:
        return hasRows && m_lastHit != CTaskList::kNoRow;
    default:
        return true;
    }
}

void CMainDlg::FillMenu(QMenu& menu, MenuItems items)
{
    // Addresses that arrive while a menu is open select their own rows. Its commands act on the row that was selected
    // when it opened, or on none when that is gone.
    struct Selection {
        CTaskList* list = nullptr;
        std::optional<std::uint32_t> task;
    };
    const auto opened = std::make_shared<Selection>();
    connect(&menu, &QMenu::aboutToShow, this, [this, opened] {
        *opened = {&ShownList(), ShownList().SelectedTaskId()};
    });
    const auto restore = [opened] {
        if (CTaskList* list = opened->list)
            list->SelectRow(opened->task ? list->FindRow(*opened->task) : CTaskList::kNoRow);
    };

    for (const MenuItem& item : items) {
        if (!item.command) {
            menu.addSeparator();
            continue;
        }
        const Command& command = CommandOf(*item.command);
        const bool onSelection = command.needs == Needs::Selection || command.needs == Needs::IdleSelection ||
                                 command.needs == Needs::RunningSelection;
        QAction* action = menu.addAction(QIcon(item.icon), item.text, this, [this, &command, onSelection, restore] {
            if (onSelection)
                restore();
            OnCommand(command.id);
        });
        action->setCheckable(command.checkMark != nullptr);
        connect(&menu, &QMenu::aboutToShow, action, [this, action, &command] {
            action->setEnabled(IsCommandEnabled(command.id));
            action->setChecked(command.checkMark && m_settings.*command.checkMark);
        });
    }
}

void CMainDlg::OnNewTask()
{
    Window().Post({WM_ADD_TASK});
}

void CMainDlg::OnOpenFolder()
{
    OpenUrl(m_settings.Location);
}

void CMainDlg::OnAdapterTest()
{
    CAdapterDetectDlg(this, m_capture, true, m_settings.NetAdapter, m_site.ProbePage).exec();
}

void CMainDlg::OnOptions()
{
    if (RaiseOpenDialog() || COptionDlg(this, m_capture, m_settings, m_site.ProbePage).exec() != Accepted)
        return;
    SaveSettings();

    // A capture that ended when its device went away starts again, once the device is back.
    const std::optional<CaptureDevice> device = m_capture.FindDevice(m_settings.NetAdapter);
    if (!device || (device->description == m_capture.GetCurrentDevice().description && m_capture.IsRunning()))
        return;
    m_capture.Stop();
    if (!m_capture.Start(*device))
        platform::ShowMessage(this, strings::kInitFailed);
}

void CMainDlg::OnOnlineHelp()
{
    OpenUrl(m_site.HelpPage);
}

void CMainDlg::OnMailSupport()
{
    OpenUrl(m_site.SupportMailUrl());
}

void CMainDlg::OnHomePage()
{
    OpenUrl(m_site.HomePage);
}

void CMainDlg::OnAbout()
{
    if (!RaiseOpenDialog())
        CAboutDlg(this, m_settings.CurrentVersion, m_site.HomePage).exec();
}
