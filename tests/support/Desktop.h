#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace support {

// In screen pixels.
struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Area&) const = default;
};

// Something that a program shows: a button, a label, a menu item, a list cell, or (without text) a window itself.
struct Element {
    // Empty for menus and other pop-ups.
    std::string window;
    // Line breaks are blanks here.
    std::string text;
    Area area;
    bool enabled = false;
    bool checked = false;
};

// A real X server with a window manager, for the programs that are started while it lives, whatever their user.
// It reads their windows and uses them with the mouse and the keyboard.
class Desktop {
public:
    struct Options {
        bool tray = false;
        int scale = 1;
        // The screen's size in pixels; none gives 1280 x 800 at the scale.
        int width = 0;
        int height = 0;
    };

    explicit Desktop(const Options& options = {false, 1, 0, 0});
    ~Desktop();

    std::vector<Element> Read() const;
    // How many elements show exactly this text.
    int Count(std::string_view text) const;
    bool Shows(std::string_view text) const { return Count(text) > 0; }
    bool HasWindow(std::string_view title) const;
    // The screen, and where the window manager's frame of the window of this title lies on it, title bar and all.
    Area Screen() const;
    Area Frame(std::string_view title) const;

    // These wait for what they are given, and throw when it does not appear.
    Element Find(std::string_view text) const;
    Area FindWindow(std::string_view title) const;
    // Prefers an element of a menu, and waits until it is enabled and has come to rest. Button 3 is the right one.
    void Click(std::string_view text, int button = 1, int times = 1) const;
    void CloseWindow(std::string_view title) const;
    // Minimises every window of this title that shows, and waits until they are.
    void Minimise(const std::string& title) const;

    // Where Kestrune's icon lies in the tray, once it shows there.
    Area TrayIcon() const;
    void ClickTrayIcon(int button) const;
    void ClickAt(int x, int y, int button = 1, int times = 1) const;
    // A key as xdotool names it: "Escape", "ctrl+a".
    void Key(const std::string& key) const;
    void Type(const std::string& text) const;

    // The whole screen when no area is given; the path's extension chooses the format.
    void Screenshot(const std::string& path, std::optional<Area> area = {}) const;

private:
    // The X window of Kestrune's tray icon, once it shows.
    std::string TrayIconWindow() const;

    TempFolder m_folder;
    Area m_screen;
    std::optional<ChildProcess> m_server;
    std::optional<ChildProcess> m_windowManager;
    std::optional<ChildProcess> m_tray;
};

} // namespace support
