#include "mainapp/Menus.h"

#include "resources/mainapp/Strings.h"

namespace {

constexpr MenuItem kSeparator{};
constexpr MenuItem kStartAll{ID_TASK_START_ALL, "Start All"};
constexpr MenuItem kPauseAll{ID_TASK_PAUSE_ALL, "Pause All"};
constexpr MenuItem kDeleteAll{ID_TASK_DELETE_ALL, "Delete All"};
constexpr MenuItem kCopyUrl{ID_EDIT_COPY_URL, "Copy URL to Clipboard"};
constexpr MenuItem kOptions{ID_TOOLS_OPTIONS, "Options"};
constexpr MenuItem kAbout{ID_APP_ABOUT, strings::kAboutItem};

constexpr MenuItem kFileMenu[] = {
    {ID_TASK_NEW, "New Task", ":/mainapp/menu-new.svg"},
    kSeparator,
    {ID_TASK_START, "Start download", ":/mainapp/menu-start.svg"},
    {ID_TASK_PAUSE, "Pause", ":/mainapp/menu-pause.svg"},
    {ID_TASK_DELETE, "Delete task", ":/mainapp/menu-delete.svg"},
    kSeparator,
    kStartAll,
    kPauseAll,
    kDeleteAll,
    kSeparator,
    {ID_FILE_EXIT, "E&xit"},
};

constexpr MenuItem kEditMenu[] = {
    {ID_EDIT_SEARCH, "Search", ":/mainapp/menu-search.svg"},
    {ID_EDIT_SEARCH_NEXT, "Search next", ":/mainapp/menu-search-next.svg"},
    kSeparator,
    kCopyUrl,
    kSeparator,
    {ID_TASK_DETAIL, "Task Detail", ":/mainapp/menu-detail.svg"},
};

constexpr MenuItem kToolsMenu[] = {
    {ID_TOOLS_PLAYER, "Lumbrel", ":/mainapp/menu-player.svg"},
    {ID_TOOLS_CONVERTER, "Tarnwick", ":/mainapp/menu-converter.svg"},
    kSeparator,
    {ID_TOOLS_AUTORUN, "Auto Run on Windows startup"},
    {ID_TOOLS_SHUTDOWN, "Shut down after all tasks is finished"},
    kSeparator,
    {ID_TOOLS_ADAPTER_TEST, "Network Adpter Testing", ":/mainapp/menu-adapter.svg"},
    kSeparator,
    kOptions,
};

constexpr MenuItem kHelpMenu[] = {
    {ID_HELP_ONLINE, "Online Help", ":/common/menu-help.svg"},
    {ID_HELP_MAIL, "Mail Support", ":/common/menu-mail.svg"},
    {ID_HELP_HOMEPAGE, "Home Page", ":/common/menu-home.svg"},
    kSeparator,
    {ID_HELP_CHECK_UPDATE, "Check Update"},
    kSeparator,
    kAbout,
};

constexpr Menu kMenuBar[] = {
    {"&File", kFileMenu},
    {"&Edit", kEditMenu},
    {"&Tools", kToolsMenu},
    {"&Help", kHelpMenu},
};

constexpr MenuItem kTrayMenu[] = {
    {ID_TRAY_SHOW, "Show main window"},
    kSeparator,
    kStartAll,
    kPauseAll,
    kSeparator,
    kOptions,
    kAbout,
    kSeparator,
    {ID_FILE_EXIT, "Exit"},
};

constexpr MenuItem kDownloadingMenu[] = {
    {ID_TASK_NEW, "New Task"},
    kSeparator,
    {ID_TASK_START, "Start Download"},
    {ID_TASK_PAUSE, "Pause"},
    {ID_TASK_DELETE, "Delete Task"},
    kSeparator,
    kStartAll,
    kPauseAll,
    kDeleteAll,
    kSeparator,
    kCopyUrl,
    {ID_TASK_DETAIL, "Task Detail"},
};

constexpr MenuItem kDownloadedMenu[] = {
    {ID_TASK_PLAY, "Play"},
    {ID_TASK_CONVERT, "Convert"},
    {ID_TASK_DELETE, "Delete"},
    kSeparator,
    {ID_TASK_PLAY_ALL, "Play All"},
    {ID_TASK_CONVERT_ALL, "Convert All"},
    kDeleteAll,
    kSeparator,
    {ID_OPEN_FOLDER, "Open Folder"},
    kSeparator,
    {ID_TASK_DETAIL, "Task Detail"},
};

} // namespace

std::span<const Menu> MenuBarMenus()
{
    return kMenuBar;
}

MenuItems TrayMenuItems()
{
    return kTrayMenu;
}

MenuItems DownloadingMenuItems()
{
    return kDownloadingMenu;
}

MenuItems DownloadedMenuItems()
{
    return kDownloadedMenu;
}
