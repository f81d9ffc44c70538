#include "tests/support/Desktop.h"

#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "tests/support/Wait.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace support {
namespace {

namespace fs = std::filesystem;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
constexpr int kFirstDisplay = 100;

// Empty when the program has ended or does not answer.
std::string AskProgram(const std::string& socketPath)
{
    const platform::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const timeval limit{.tv_sec = 5};
    for (const int direction : {SO_RCVTIMEO, SO_SNDTIMEO})
        setsockopt(socket.Get(), SOL_SOCKET, direction, &limit, sizeof limit);
    sockaddr_un address{.sun_family = AF_UNIX};
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    if (connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return {};

    std::string answer;
    std::array<char, 4096> block;
    for (ssize_t count = 0; (count = read(socket.Get(), block.data(), block.size())) > 0;)
        answer.append(block.data(), count);
    return answer;
}

std::optional<Element> ParseElement(std::string_view line)
{
    const std::vector<std::string_view> fields = platform::Split(line, "\t");
    if (fields.size() != 8)
        return std::nullopt;
    const auto number = [&fields](int index) { return static_cast<int>(platform::LeadingNumber(fields[index])); };
    return Element{std::string(fields[0]),
                   std::string(fields[1]),
                   {number(2), number(3), number(4), number(5)},
                   number(6) != 0,
                   number(7) != 0};
}

// Waits for a matching element that stays in one place, since the window manager moves a window after it appears.
Element AwaitElement(const Desktop& desktop, std::string_view what, const std::function<bool(const Element&)>& matches)
{
    std::vector<Element> all;
    std::optional<Element> previous;
    const bool found = WaitUntil([&] {
        all = desktop.Read();
        std::ranges::stable_partition(all, &std::string::empty, &Element::window);
        const auto element = std::ranges::find_if(all, matches);
        if (element == all.end())
            return false;
        const bool resting = previous && previous->area == element->area;
        previous = *element;
        return resting;
    });
    if (found)
        return *previous;

    std::string shown;
    for (const Element& element : all)
        shown += "\n  " + element.window + ": " + element.text;
    throw std::runtime_error("the desktop does not offer '" + std::string(what) + "'; it shows:" + shown);
}

bool Succeeds(const Command& command)
{
    return ChildProcess(command).Wait() == 0;
}

// xdotool's search fails when a window that it looks at goes meanwhile, as a splash screen does; so it is tried again.
std::string SearchWindows(const Command& command)
{
    std::string found;
    Await("a search of the windows", [&] {
        ChildProcess search(command);
        const bool succeeded = search.Wait() == 0;
        found = search.Output();
        return succeeded;
    });
    return found;
}

} // namespace

Desktop::Desktop(const Options& options)
{
    // Servers in different network namespaces cannot see each other's numbers, but process ids are unique.
    const std::string display = ":" + std::to_string(kFirstDisplay + getpid());
    m_screen = {0, 0, options.width != 0 ? options.width : kScreenWidth * options.scale,
                options.height != 0 ? options.height : kScreenHeight * options.scale};
    const std::string screen = platform::Format("%dx%dx24", m_screen.width, m_screen.height);
    m_server.emplace(Command{"Xvfb", display, "-screen", "0", screen, "-dpi", "96", "-nolisten", "tcp", "-noreset"});
    setenv("DISPLAY", display.c_str(), 1);
    Await("the X server", [] { return Succeeds({"xdpyinfo"}); });

    // The window manager runs this command once it is ready to manage windows.
    m_windowManager.emplace(Command{"openbox", "--sm-disable", "--startup", "touch " + m_folder / "managed"});
    Await("the window manager", [this] { return platform::IsFile(m_folder / "managed"); });
    if (options.tray) {
        m_tray.emplace(
            Command{"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "60"});
        Await("the tray", [] { return Succeeds({"xdotool", "search", "--onlyvisible", "--class", "trayer"}); });
    }

    fs::create_directory(m_folder / "generic");
    fs::copy(SCREEN_READER, m_folder / "generic");
    fs::create_directory(m_folder / "programs");
    fs::permissions(m_folder / "programs", fs::perms::all);
    setenv("QT_PLUGIN_PATH", m_folder.Path().c_str(), 1);
    setenv("QT_QPA_GENERIC_PLUGINS", ("screen-reader:" + m_folder / "programs/").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("QT_SCALE_FACTOR", std::to_string(options.scale).c_str(), 1);
}

Desktop::~Desktop()
{
    for (const char* variable : {"DISPLAY", "QT_PLUGIN_PATH", "QT_QPA_GENERIC_PLUGINS", "QT_SCALE_FACTOR"})
        unsetenv(variable);
}

std::vector<Element> Desktop::Read() const
{
    std::vector<Element> elements;
    for (const fs::directory_entry& program : fs::directory_iterator(m_folder / "programs")) {
        const std::string answer = AskProgram(program.path());
        for (const std::string_view line : platform::Split(answer, "\n")) {
            if (std::optional<Element> element = ParseElement(line))
                elements.push_back(std::move(*element));
        }
    }
    return elements;
}

Area Desktop::Screen() const
{
    return m_screen;
}

Area Desktop::Frame(std::string_view title) const
{
    FindWindow(title);
    const std::string window(
        platform::Split(SearchWindows({"xdotool", "search", "--onlyvisible", "--name", "^" + std::string(title) + "$"}),
                        "\n")
            .front());
    // The inside as X places it, and the frame's edges around it, as "= left, right, top, bottom".
    const std::string inside = Run({"xwininfo", "-id", window});
    const auto value = [&inside](std::string_view label) {
        const std::size_t at = inside.find(label);
        if (at == std::string::npos)
            throw std::runtime_error("xwininfo does not say " + std::string(label));
        return static_cast<int>(
            platform::LeadingNumber(platform::Trim(std::string_view(inside).substr(at + label.size()))));
    };
    const std::string extents = Run({"xprop", "-id", window, "_NET_FRAME_EXTENTS"});
    std::vector<int> edges;
    for (const std::string_view edge : platform::Split(std::string_view(extents).substr(extents.find('=') + 1), ","))
        edges.push_back(static_cast<int>(platform::LeadingNumber(platform::Trim(edge))));
    if (edges.size() != 4)
        throw std::runtime_error("no frame around " + std::string(title) + ": " + extents);
    return {value("Absolute upper-left X:") - edges[0], value("Absolute upper-left Y:") - edges[2],
            value("Width:") + edges[0] + edges[1], value("Height:") + edges[2] + edges[3]};
}

int Desktop::Count(std::string_view text) const
{
    return static_cast<int>(std::ranges::count(Read(), text, &Element::text));
}

bool Desktop::HasWindow(std::string_view title) const
{
    return std::ranges::count(Read(), title, &Element::window) > 0;
}

Element Desktop::Find(std::string_view text) const
{
    return AwaitElement(*this, text, [text](const Element& element) { return element.text == text; });
}

Area Desktop::FindWindow(std::string_view title) const
{
    const auto isWindow = [title](const Element& element) { return element.window == title && element.text.empty(); };
    AwaitElement(*this, title, isWindow);
    Await("the window to be managed", [title] {
        ChildProcess list({"wmctrl", "-l"});
        list.Wait();
        return list.Output().find(' ' + std::string(title) + '\n') != std::string::npos;
    });
    return AwaitElement(*this, title, isWindow).area;
}

void Desktop::Click(std::string_view text, int button, int times) const
{
    const auto usable = [text](const Element& element) { return element.text == text && element.enabled; };
    if (const std::string window = AwaitElement(*this, text, usable).window; !window.empty())
        FindWindow(window);
    const Area area = AwaitElement(*this, text, usable).area;
    // Near the left edge, where a check box with a short text still takes clicks.
    ClickAt(area.x + std::min(area.width, area.height) / 2, area.y + area.height / 2, button, times);
}

void Desktop::CloseWindow(std::string_view title) const
{
    FindWindow(title);
    Run({"wmctrl", "-F", "-c", std::string(title)});
}

std::string Desktop::TrayIconWindow() const
{
    // Of the programs' windows, only a tray icon lies inside the tray's own.
    const std::string trays = SearchWindows({"xdotool", "search", "--onlyvisible", "--class", "trayer"});
    const std::string tray(platform::Split(trays, "\n").front());
    std::string tree;
    Await("an icon in the tray", [&] {
        tree = Run({"xwininfo", "-tree", "-id", tray});
        return tree.find("Kestrune") != std::string::npos;
    });
    const std::size_t line = tree.rfind("0x", tree.find("Kestrune"));
    std::string icon = tree.substr(line, tree.find(' ', line) - line);
    Await("the icon to show", [&] { return Run({"xwininfo", "-id", icon}).find("IsViewable") != std::string::npos; });
    return icon;
}

Area Desktop::TrayIcon() const
{
    const std::string facts = Run({"xwininfo", "-id", TrayIconWindow()});
    const auto number = [&facts](std::string_view label) {
        const std::size_t at = facts.find(label);
        return at == std::string::npos ? 0
                                       : static_cast<int>(std::strtol(facts.c_str() + at + label.size(), nullptr, 10));
    };
    return {number("Absolute upper-left X:"), number("Absolute upper-left Y:"), number("Width:"), number("Height:")};
}

void Desktop::Minimise(const std::string& title) const
{
    SearchWindows(
        {"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$", "windowminimize", "--sync", "%@"});
}

void Desktop::ClickTrayIcon(int button) const
{
    Run({"xdotool", "mousemove", "--window", TrayIconWindow(), "8", "8", "click", std::to_string(button)});
}

void Desktop::ClickAt(int x, int y, int button, int times) const
{
    Run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "--repeat", std::to_string(times),
         "--delay", "20", std::to_string(button)});
}

void Desktop::Key(const std::string& key) const
{
    Run({"xdotool", "key", key});
}

void Desktop::Type(const std::string& text) const
{
    Run({"xdotool", "type", "--", text});
}

void Desktop::Screenshot(const std::string& path, std::optional<Area> area) const
{
    Command command{"import", "-window", "root", "-depth", "8"};
    if (area)
        command.insert(
            command.end(),
            {"-crop", platform::Format("%dx%d+%d+%d", area->width, area->height, area->x, area->y), "+repage"});
    command.push_back(path);
    Run(command);
}

} // namespace support
