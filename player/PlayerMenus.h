#pragma once

#include "platform/ui/Menus.h"
#include "player/PlayerTypes.h"

#include <QMenuBar>

#include <initializer_list>
#include <map>

// What decides which commands are enabled and checked.
struct CommandState {
    PlayState playState = PlayState::Stopped;
    WindowMode mode = WindowMode::Normal;
    bool muted = false;
    bool fastPlay = false;
    bool alwaysOnTop = false;
};

// The frame's menu bar, context menus and keys.
class PlayerMenus : public QObject {
    Q_OBJECT

public:
    explicit PlayerMenus(QWidget* frame);

    QMenuBar& Bar() { return m_bar; }
    QMenu& ContextMenu(WindowMode mode) { return mode == WindowMode::FullScreen ? m_fullScreenMenu : m_windowMenu; }

    void Update(const CommandState& state);

signals:
    void Command(CommandId id);
    // A menu of the bar is about to open.
    void Opening();

private:
    void CreateActions(QWidget* frame);
    void FillBar();
    void FillContextMenus();
    // A null entry is a separator.
    static void Fill(QMenu& menu, std::initializer_list<QAction*> entries);
    QAction* Item(CommandId id) const { return m_actions.at(id); }

    std::map<CommandId, QAction*> m_actions;
    QMenuBar m_bar;
    QMenu m_volumeMenu;
    platform::TitledMenu m_windowMenu;
    QMenu m_fullScreenMenu;
};
