#include "player/PlayerMenus.h"

#include "resources/player/Strings.h"

namespace {

struct CommandItem {
    CommandId id;
    const char* text;
    // Separated by "; ". The menu shows the first.
    const char* keys = "";
    const char* icon = "";
};

constexpr CommandItem kItems[] = {
    {ID_OPEN_FILE, strings::kOpen, "", ":/player/menu-open.svg"},
    {ID_APP_EXIT, strings::kExit},
    {ID_NORMAL_SIZE, strings::kNormalSize, "Ctrl+1"},
    {ID_DOUBLE_SIZE, strings::kDoubleSize, "Ctrl+2"},
    {ID_FULL_SCREEN, strings::kFullScreen, "Ctrl+F"},
    {ID_ALWAYS_ON_TOP, strings::kAlwaysOnTop},
    {ID_PLAY_PAUSE, strings::kPlayPause, "Ctrl+P", ":/player/menu-play.svg"},
    {ID_STOP, strings::kStop, "Ctrl+S", ":/player/menu-stop.svg"},
    {ID_FAST_PLAY, strings::kFastPlay},
    {ID_VOLUME_UP, strings::kVolumeUp, "+; ="},
    {ID_VOLUME_DOWN, strings::kVolumeDown, "-"},
    {ID_MUTE, strings::kMute, "F10"},
    {ID_SNAPSHOT, strings::kSnapshot},
    {ID_ONLINE_HELP, strings::kOnlineHelp, "", ":/common/menu-help.svg"},
    {ID_MAIL_SUPPORT, strings::kMailSupport, "", ":/common/menu-mail.svg"},
    {ID_HOME_PAGE, strings::kHomePage, "", ":/common/menu-home.svg"},
    {ID_APP_ABOUT, strings::kAboutItem},
};

constexpr QAction* kSeparator = nullptr;

} // namespace

PlayerMenus::PlayerMenus(QWidget* frame)
    : m_bar(frame), m_volumeMenu(strings::kVolume, frame), m_windowMenu(strings::kProgramName, frame),
      m_fullScreenMenu(frame)
{
    CreateActions(frame);
    Fill(m_volumeMenu, {Item(ID_VOLUME_UP), Item(ID_VOLUME_DOWN), Item(ID_MUTE)});
    FillBar();
    FillContextMenus();
}

void PlayerMenus::Update(const CommandState& state)
{
    const bool open = state.playState != PlayState::Stopped;
    const bool playing = state.playState == PlayState::Playing;
    const bool sizable = open && state.mode != WindowMode::FullScreen;
    const std::pair<CommandId, bool> enabled[] = {
        {ID_NORMAL_SIZE, sizable},    {ID_DOUBLE_SIZE, sizable},      {ID_FULL_SCREEN, open},  {ID_STOP, open},
        {ID_VOLUME_UP, !state.muted}, {ID_VOLUME_DOWN, !state.muted}, {ID_FAST_PLAY, playing}, {ID_SNAPSHOT, playing},
    };
    for (const auto& [id, value] : enabled)
        Item(id)->setEnabled(value);

    const std::pair<CommandId, bool> checked[] = {
        {ID_NORMAL_SIZE, state.mode == WindowMode::Normal},
        {ID_DOUBLE_SIZE, state.mode == WindowMode::Double},
        {ID_FULL_SCREEN, state.mode == WindowMode::FullScreen},
        {ID_ALWAYS_ON_TOP, state.alwaysOnTop},
        {ID_MUTE, state.muted},
        {ID_FAST_PLAY, state.fastPlay},
    };
    for (const auto& [id, value] : checked) {
        Item(id)->setCheckable(true);
        Item(id)->setChecked(value);
    }
}

void PlayerMenus::CreateActions(QWidget* frame)
{
    for (const CommandItem& item : kItems) {
        auto* action = new QAction(QIcon(item.icon), item.text, this);
        action->setShortcuts(QKeySequence::listFromString(item.keys));
        action->setShortcutVisibleInContextMenu(true);
        connect(action, &QAction::triggered, this, [this, id = item.id] { emit Command(id); });
        // The keys of a menu bar stop working while it is hidden, as it is in full screen.
        frame->addAction(action);
        m_actions[item.id] = action;
    }
}

void PlayerMenus::FillBar()
{
    const auto addMenu = [this](const char* title, std::initializer_list<QAction*> entries) {
        QMenu* menu = m_bar.addMenu(title);
        Fill(*menu, entries);
        connect(menu, &QMenu::aboutToShow, this, &PlayerMenus::Opening);
    };
    addMenu(strings::kFileMenu, {Item(ID_OPEN_FILE), kSeparator, Item(ID_APP_EXIT)});
    addMenu(strings::kViewMenu, {Item(ID_NORMAL_SIZE), Item(ID_DOUBLE_SIZE), kSeparator, Item(ID_FULL_SCREEN),
                                 kSeparator, Item(ID_ALWAYS_ON_TOP)});
    addMenu(strings::kPlayMenu,
            {Item(ID_PLAY_PAUSE), Item(ID_STOP), Item(ID_FAST_PLAY), kSeparator, m_volumeMenu.menuAction()});
    addMenu(strings::kHelpMenu,
            {Item(ID_ONLINE_HELP), Item(ID_MAIL_SUPPORT), Item(ID_HOME_PAGE), kSeparator, Item(ID_APP_ABOUT)});
}

void PlayerMenus::FillContextMenus()
{
    Fill(m_windowMenu, {Item(ID_OPEN_FILE), kSeparator});
    for (QMenu* menu : {&ContextMenu(WindowMode::Normal), &ContextMenu(WindowMode::FullScreen)}) {
        Fill(*menu, {Item(ID_PLAY_PAUSE), Item(ID_STOP), Item(ID_FAST_PLAY), kSeparator, m_volumeMenu.menuAction(),
                     kSeparator});
    }
    Fill(m_fullScreenMenu, {Item(ID_FULL_SCREEN)});
    Fill(m_windowMenu,
         {Item(ID_SNAPSHOT), kSeparator, Item(ID_NORMAL_SIZE), Item(ID_DOUBLE_SIZE), Item(ID_FULL_SCREEN), kSeparator});
    m_windowMenu.addAction(strings::kAboutContextItem, this, [this] { emit Command(ID_APP_ABOUT); });
}

void PlayerMenus::Fill(QMenu& menu, std::initializer_list<QAction*> entries)
{
    for (QAction* entry : entries) {
        if (entry == kSeparator)
            menu.addSeparator();
        else
            menu.addAction(entry);
    }
}
