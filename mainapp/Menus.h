#pragma once

#include "mainapp/Commands.h"

#include <optional>
#include <span>

// A separator has no command.
struct MenuItem {
    std::optional<CommandId> command;
    const char* text = nullptr;
    const char* icon = nullptr;
};

using MenuItems = std::span<const MenuItem>;

struct Menu {
    const char* title;
    MenuItems items;
};

std::span<const Menu> MenuBarMenus();
MenuItems TrayMenuItems();
MenuItems DownloadingMenuItems();
MenuItems DownloadedMenuItems();
