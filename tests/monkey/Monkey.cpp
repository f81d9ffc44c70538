// A seeded random user of one of the suite's programs. On a private desktop with a sound server it sends clicks, drags,
// wheel turns, typed text, keys and the program's shortcuts to the program's windows, menus and dialogs, while files
// play and, for Kestrune, addresses arrive over a private network and download. It keeps the program running, and
// reports each sanitizer report, abnormal exit and window that stops answering, with the last actions before it.
//
//     monkey Kestrune|Lumbrel|Tarnwick SEED MINUTES OUTPUT-FOLDER
//
// Every step draws the same count of random numbers, so a seed gives the same sequence of choices; where a choice
// lands depends on what the screen shows at that moment. The exit status is 1 when anything was found.

#include "engine/helpers/FileList.h"
#include "engine/helpers/IniFile.h"
#include "engine/helpers/RegistryKey.h"
#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "platform/core/UniqueFd.h"
#include "tests/support/Clips.h"
#include "tests/support/Desktop.h"
#include "tests/support/NetworkNamespace.h"
#include "tests/support/Nginx.h"
#include "tests/support/SoundServer.h"
#include "tests/support/TempFolder.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using platform::Format;
using support::Area;
using support::ChildProcess;
using support::Command;

enum class Program { Kestrune, Lumbrel, Tarnwick };

// Set by Ctrl+C or a termination, which end the run early with the usual report.
volatile std::sig_atomic_t stopRequested = 0;

constexpr std::size_t kRememberedActions = 25;
// A user of the programs' own, with no account, so that a random hand in a file dialog reaches no one else's files.
constexpr uid_t kUser = 64123;
// A window that does not answer for this long is reported, and one silent for the longer time is aborted.
constexpr auto kHangReported = 10s;
constexpr auto kHangAborted = 60s;
constexpr auto kAnswerLimit = 3s;
constexpr auto kStartLimit = 90s;
constexpr int kScreenshots = 6;
// Programs that the main one starts (players, converters) beyond these are closed, the oldest first.
constexpr std::size_t kMostHelpers = 2;

// Keys for every program: moving, choosing, leaving, editing, the function keys, menus and mnemonics.
const std::vector<std::string> kCommonKeys = {
    "Tab",    "shift+Tab", "Return", "KP_Enter", "Escape", "Escape",    "space",     "Up",     "Down",   "Left",
    "Right",  "Home",      "End",    "Prior",    "Next",   "Delete",    "BackSpace", "Insert", "ctrl+a", "ctrl+c",
    "ctrl+v", "ctrl+x",    "ctrl+z", "F1",       "F2",     "F3",        "F4",        "F5",     "F6",     "F7",
    "F8",     "F9",        "F10",    "F11",      "F12",    "shift+F10", "Menu",      "alt+f",  "alt+e",  "alt+t",
    "alt+h",  "alt+v",     "alt+p",  "alt+x",    "alt+o",  "alt+c",     "alt+s",     "alt+d",  "alt+n",  "alt+a",
    "alt+b",  "alt+r",     "alt+y",  "alt+F4",   "ctrl+w", "ctrl+q",    "ctrl+o",    "ctrl+n"};

// Each program's own shortcuts and the keys of its lists and sliders, drawn as often as all the common keys together;
// Enter and Esc, which end a main window, come with the common keys.
const std::map<Program, std::vector<std::string>> kShortcuts = {
    {Program::Kestrune,
     {"ctrl+c", "Delete", "alt+f", "alt+e", "alt+t", "alt+h", "Menu", "ctrl+f", "F3", "shift+F10", "Up", "Down"}},
    {Program::Lumbrel,
     {"ctrl+1", "ctrl+2", "ctrl+f", "ctrl+p", "ctrl+s", "plus", "equal", "minus", "F10", "alt+f", "alt+v", "alt+p",
      "alt+h", "Escape", "space"}},
    {Program::Tarnwick,
     {"ctrl+c", "Delete", "Prior", "Next", "Home", "End", "Left", "Right", "space", "Tab", "Up", "Down"}},
};

const char* NameOf(Program program)
{
    switch (program) {
    case Program::Kestrune:
        return "Kestrune";
    case Program::Lumbrel:
        return "Lumbrel";
    case Program::Tarnwick:
        return "Tarnwick";
    }
    return "";
}

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// What the screen reader in a program says, if the program answers in time.
enum class Answer { Gone, Silent, Given };

Answer AskProgram(const std::string& socketPath, std::string& text)
{
    const platform::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_un address{.sun_family = AF_UNIX};
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    if (connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno != EAGAIN)
        return Answer::Gone;
    text.clear();
    const auto deadline = Clock::now() + kAnswerLimit;
    std::array<char, 8192> block;
    while (Clock::now() < deadline) {
        pollfd ready{socket.Get(), POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 1))) <= 0)
            continue;
        const ssize_t count = read(socket.Get(), block.data(), block.size());
        if (count == 0)
            return Answer::Given;
        if (count < 0 && errno != EAGAIN && errno != EINTR)
            return Answer::Gone;
        if (count > 0)
            text.append(block.data(), count);
    }
    return Answer::Silent;
}

std::vector<support::Element> ParseElements(std::string_view answer)
{
    std::vector<support::Element> elements;
    for (const std::string_view line : platform::Split(answer, "\n")) {
        const std::vector<std::string_view> fields = platform::Split(line, "\t");
        if (fields.size() != 8)
            continue;
        const auto number = [&fields](int index) {
            const std::string_view field = fields[index];
            return field.starts_with('-') ? -static_cast<int>(platform::LeadingNumber(field.substr(1)))
                                          : static_cast<int>(platform::LeadingNumber(field));
        };
        elements.push_back({std::string(fields[0]),
                            std::string(fields[1]),
                            {number(2), number(3), number(4), number(5)},
                            number(6) != 0,
                            number(7) != 0});
    }
    return elements;
}

std::string ProcessName(pid_t pid)
{
    std::string name = platform::ReadFile(Format("/proc/%d/comm", pid)).value_or("");
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

bool IsAlive(pid_t pid)
{
    return kill(pid, 0) == 0 &&
           platform::ReadFile(Format("/proc/%d/stat", pid)).value_or("").find(") Z") == std::string::npos;
}

// Presses the left button at the first point, moves through the others and lets go at the last.
Command DragCommand(std::initializer_list<std::pair<int, int>> points)
{
    Command command = {"xdotool"};
    for (const auto& [x, y] : points) {
        command.insert(command.end(), {"mousemove", std::to_string(x), std::to_string(y), "sleep", "0.1"});
        if (command.size() == 6)
            command.insert(command.end(), {"mousedown", "1"});
    }
    command.insert(command.end(), {"mouseup", "1"});
    return command;
}

// Fails quietly: a window may vanish between looking and acting.
std::string Try(const Command& command)
{
    ChildProcess process(command);
    process.Wait();
    return process.Output();
}

// The suite's programs on the desktop, each known by its screen reader's socket.
struct Shown {
    pid_t pid = 0;
    std::string name;
    Answer answer = Answer::Gone;
    Clock::time_point asked;
    std::vector<support::Element> elements;
};

class Monkey {
public:
    Monkey(Program program, std::uint64_t seed, double minutes, std::string output)
        : m_program(program), m_seed(seed), m_minutes(minutes), m_output(std::move(output)), m_random(seed)
    {
        fs::create_directories(m_output);
        m_actionLog.open(m_output + "actions.log");
    }

    int Run();

private:
    // The setting up.
    void PrepareEnvironment();
    std::vector<std::string> MakeClips(const std::string& folder) const;
    Command ProgramCommand() const;
    void StartProgram();

    // The watching.
    void CheckProgram();
    std::vector<Shown> Survey();
    void CheckAnswers(const std::vector<Shown>& shown);
    void LimitHelpers(const std::vector<Shown>& shown);
    void Fetch(double kind, double pick);

    // The acting.
    void Step(const std::vector<Shown>& shown);
    void Act(const std::string& description, const Command& command = {});
    void ClickTrayIcon(int button);
    void BringBackHidden();
    double Uniform() { return std::uniform_real_distribution<double>(0, 1)(m_random); }

    // The reporting.
    void Found(const std::string& what);
    void Note(const std::string& what);
    std::string LastActions() const;
    void Screenshot(const std::string& name);
    void StopEverything();
    void RemoveLeftovers();
    int Report();

    const Program m_program;
    const std::uint64_t m_seed;
    const double m_minutes;
    const std::string m_output;
    std::mt19937_64 m_random;
    std::ofstream m_actionLog;
    Clock::time_point m_start = Clock::now();

    std::unique_ptr<support::TempHome> m_home;
    std::unique_ptr<support::SoundServer> m_sound;
    std::unique_ptr<support::NetworkNamespace> m_network;
    std::unique_ptr<support::Nginx> m_server;
    std::unique_ptr<support::Desktop> m_desktop;
    std::unique_ptr<support::SuiteCopy> m_suite;
    std::string m_readerFolder;
    std::vector<std::string> m_clips;

    std::unique_ptr<ChildProcess> m_main;
    int m_starts = 0;
    std::deque<std::pair<double, std::string>> m_lastActions;
    std::map<std::string, int> m_actionCounts;
    std::set<std::string> m_windowsSeen;
    std::map<std::string, double> m_longestWindows;
    std::map<std::string, Clock::time_point> m_windowSince;
    std::map<pid_t, Clock::time_point> m_silentSince;
    std::set<pid_t> m_hangReported;
    std::set<pid_t> m_everSeen;
    std::map<pid_t, std::string> m_seenNames;
    std::map<pid_t, Clock::time_point> m_closing;
    std::vector<std::string> m_findings;
    std::vector<std::string> m_notes;
    std::map<std::string, int> m_exits;
    std::deque<std::unique_ptr<ChildProcess>> m_fetches;
    std::map<std::string, int> m_fetchCounts;
    int m_fetchNumber = 0;
    double m_nextFetch = 5;
    double m_nextRescue = 15;
    int m_shotsTaken = 0;
};

void Monkey::PrepareEnvironment()
{
    m_home = std::make_unique<support::TempHome>();
    // Links and folders that the programs open land in a log instead of a browser.
    const std::string bin = *m_home / "bin/";
    support::WriteFile(bin + "xdg-open", "#!/bin/sh\necho \"$@\" >>\"" + m_output + "opened.log\"\n");
    fs::permissions(bin + "xdg-open", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);

    // One desktop, and no keys or clicks of the window manager's own beyond Alt+F4 and focus: a random hand would
    // otherwise switch desktops, hide every window or start programs from the desktop's menu.
    support::WriteFile(*m_home / ".config/openbox/rc.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <desktops><number>1</number></desktops>
  <keyboard><keybind key="A-F4"><action name="Close"/></keybind></keyboard>
  <mouse>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Middle" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Right" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
  </mouse>
</openbox_config>
)");
    m_sound = std::make_unique<support::SoundServer>();
    if (m_program == Program::Kestrune) {
        m_network = std::make_unique<support::NetworkNamespace>();
        // Each address names a clip by a path of its own, so that every one is new to Kestrune.
        m_server = m_network->OnServerSide([] {
            return std::make_unique<support::Nginx>(
                support::Nginx::Options{"rewrite ^/(crawl/)?v/[0-9]+/(.+)$ /$1clips/$2 last;\n"
                                        "location /crawl/ { limit_rate 40k; }",
                                        support::NetworkNamespace::kServerAddress, 80});
        });
    }
    m_desktop = std::make_unique<support::Desktop>(support::Desktop::Options{m_program == Program::Kestrune, 1});
    m_readerFolder = std::string(platform::Split(std::getenv("QT_QPA_GENERIC_PLUGINS"), ":").back());
    m_suite = std::make_unique<support::SuiteCopy>();

    // Sanitizer reports go to files of their own, one for each process, the programs that a program starts included.
    setenv("ASAN_OPTIONS",
           Format("log_path=%sasan:handle_abort=1:detect_leaks=%d:print_summary=1", m_output.c_str(),
                  std::getenv("MONKEY_LEAKS") ? 1 : 0)
               .c_str(),
           1);
    setenv("UBSAN_OPTIONS", Format("log_path=%subsan:print_stacktrace=1", m_output.c_str()).c_str(), 1);
    setenv("G_SLICE", "always-malloc", 1);

    if (m_program == Program::Kestrune) {
        const std::string clips = m_server->FilePath("/clips/");
        m_clips = MakeClips(clips);
        fs::create_directories(m_server->FilePath("/crawl/"));
        fs::copy(clips, m_server->FilePath("/crawl/clips/"));
        support::WriteFile(m_server->FilePath("/clips/noise.flv"), support::RandomBytes(40'000, m_seed));
        CIniFile(m_suite->Path() + "Site.ini", "Site").WriteString("ProbePage", m_server->Url("/"));
        CRegistryKey settings(kKestruneKey);
        settings.WriteString("Net Adapter", support::NetworkNamespace::kAdapter);
        settings.WriteBool("Auto Detect", false);
        settings.WriteBool("Auto Play", true);
        settings.WriteBool("Auto Run", false);
    } else {
        m_clips = MakeClips(*m_home / "Videos/");
    }

    // The programs run as a user who may write only to the temporary folders, their home and their suite, so that
    // what a random hand does in a file dialog stays there. The folder of the reports is open to them.
    setenv("GST_REGISTRY", (*m_home / ".cache/gstreamer-registry.bin").c_str(), 1);
    fs::permissions(m_output, fs::perms::all);
    const std::string user = std::to_string(kUser);
    support::Run({"chown", "-R", user + ":" + user, m_home->Path(), m_suite->Path()});
    // After the change of owner, which takes a file's capabilities away.
    if (m_program == Program::Kestrune)
        support::Run({"setcap", "cap_net_raw+p", m_suite->Path() + "KestruneLauncher"});
}

// Short clips of the codecs that FLV holds, a sound-only one, a cut one and one that is no video at all.
std::vector<std::string> Monkey::MakeClips(const std::string& folder) const
{
    using support::Clip;
    const std::pair<const char*, Clip> kinds[] = {
        {"sorenson.flv", Clip{.width = 320, .height = 240, .seconds = 6}},
        {"avc.flv", Clip{.videoCodec = "libx264", .audioCodec = "aac", .width = 320, .height = 240, .seconds = 5}},
        {"screen.flv", Clip{.videoCodec = "flashsv", .audioCodec = "", .seconds = 4, .picture = "smptebars"}},
        {"sound.flv", Clip{.videoCodec = "", .seconds = 5, .toneHertz = 880}},
        {"tall.flv", Clip{.audioCodec = "adpcm_swf", .width = 96, .height = 320, .seconds = 3, .sampleRate = 22050}},
    };
    std::vector<std::string> paths;
    for (const auto& [name, clip] : kinds)
        paths.push_back(support::MakeClip(folder + name, clip));
    const std::string whole = platform::ReadFile(paths.front()).value_or("");
    support::WriteFile(folder + "cut.flv", whole.substr(0, whole.size() / 2));
    paths.push_back(folder + "cut.flv");
    support::WriteFile(folder + "garbage.flv", support::RandomBytes(20'000, m_seed + 1));
    paths.push_back(folder + "garbage.flv");
    return paths;
}

Command Monkey::ProgramCommand() const
{
    const std::string user = std::to_string(kUser);
    Command command = {"setpriv", "--reuid", user, "--regid", user, "--clear-groups"};
    const std::string path = m_suite->Path() + NameOf(m_program);
    switch (m_program) {
    // The launcher gives Kestrune the right to capture, as it does for a user.
    case Program::Kestrune:
        command.push_back(m_suite->Path() + "KestruneLauncher");
        break;
    case Program::Lumbrel:
        command.insert(command.end(), {path, std::string(kPlayerListOption), FormatFileList(m_clips)});
        break;
    case Program::Tarnwick:
        command.insert(command.end(), {path, std::string(kConverterListOption), FormatFileList(m_clips)});
        break;
    }
    return command;
}

void Monkey::StartProgram()
{
    m_main = std::make_unique<ChildProcess>(ProgramCommand());
    ++m_starts;
    Act(Format("start %s (pid %d)", NameOf(m_program), m_main->Pid()));
    const std::string socket = m_readerFolder + std::to_string(m_main->Pid());
    std::string text;
    const auto deadline = Clock::now() + kStartLimit;
    while (Clock::now() < deadline && m_main->IsRunning()) {
        if (AskProgram(socket, text) == Answer::Given && !ParseElements(text).empty())
            return;
        std::this_thread::sleep_for(200ms);
    }
    if (m_main->IsRunning())
        Found(Format("%s showed no window within %d s of its start", NameOf(m_program),
                     static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(kStartLimit).count())));
}

void Monkey::CheckProgram()
{
    if (m_main->IsRunning())
        return;
    const int status = m_main->Wait();
    const std::string output = m_main->Output();
    const std::string saved = m_output + Format("output-%d.txt", m_starts);
    support::WriteFile(saved, output);
    if (status == 0) {
        ++m_exits["normal exit"];
        std::string last;
        for (std::size_t i = m_lastActions.size() > 3 ? m_lastActions.size() - 3 : 0; i < m_lastActions.size(); ++i)
            last += (last.empty() ? "" : "; ") + m_lastActions[i].second;
        Note(Format("%s exited normally at %.0f s, after: %s", NameOf(m_program), SecondsSince(m_start), last.c_str()));
    } else {
        ++m_exits[Format("status %d", status)];
        Found(Format("%s ended with status %d%s (its output: %s)", NameOf(m_program), status,
                     status > 128 ? Format(", signal %d", status - 128).c_str() : "", saved.c_str()));
    }
    StartProgram();
}

std::vector<Shown> Monkey::Survey()
{
    std::vector<Shown> shown;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_readerFolder)) {
        const pid_t pid = static_cast<pid_t>(platform::LeadingNumber(entry.path().filename().string()));
        if (!IsAlive(pid)) {
            std::error_code ignored;
            fs::remove(entry.path(), ignored);
            m_silentSince.erase(pid);
            continue;
        }
        Shown program{pid, ProcessName(pid)};
        std::string text;
        program.asked = Clock::now();
        program.answer = AskProgram(entry.path(), text);
        program.elements = ParseElements(text);
        if (m_everSeen.insert(pid).second)
            m_seenNames[pid] = program.name;
        shown.push_back(std::move(program));
    }
    return shown;
}

void Monkey::CheckAnswers(const std::vector<Shown>& shown)
{
    std::set<std::string> titles;
    for (const Shown& program : shown) {
        if (program.answer != Answer::Silent) {
            // Every silence is noted, the short ones too; those that last are findings as well.
            if (const auto silent = m_silentSince.find(program.pid); silent != m_silentSince.end()) {
                m_hangReported.erase(program.pid);
                Note(Format("%s (pid %d) did not answer for %.0f s, until %.0f s", program.name.c_str(), program.pid,
                            std::chrono::duration<double>(program.asked - silent->second).count(),
                            SecondsSince(m_start)));
                m_silentSince.erase(silent);
            }
            for (const support::Element& element : program.elements) {
                if (element.text.empty())
                    titles.insert(program.name + ": " + (element.window.empty() ? "(pop-up)" : element.window));
            }
            continue;
        }
        const Clock::time_point since = m_silentSince.try_emplace(program.pid, program.asked).first->second;
        const auto silent = Clock::now() - since;
        if (silent >= kHangReported && m_hangReported.insert(program.pid).second) {
            const std::string stacks = m_output + Format("hang-%d.txt", program.pid);
            support::WriteFile(
                stacks, Try({"gdb", "-p", std::to_string(program.pid), "-batch", "-nx", "-ex", "thread apply all bt"}));
            Found(Format("%s (pid %d) has not answered for %.0f s; its threads' stacks: %s", program.name.c_str(),
                         program.pid, std::chrono::duration<double>(silent).count(), stacks.c_str()));
        }
        if (silent >= kHangAborted) {
            Note(Format("aborting %s (pid %d), which has not answered for %.0f s", program.name.c_str(), program.pid,
                        std::chrono::duration<double>(silent).count()));
            kill(program.pid, SIGABRT);
            m_silentSince.erase(program.pid);
        }
    }

    // How long each window stays, to see a dialog that cannot be left.
    for (const std::string& title : titles) {
        m_windowsSeen.insert(title);
        m_windowSince.try_emplace(title, Clock::now());
    }
    for (auto window = m_windowSince.begin(); window != m_windowSince.end();) {
        double& longest = m_longestWindows[window->first];
        longest = std::max(longest, SecondsSince(window->second));
        window = titles.contains(window->first) ? std::next(window) : m_windowSince.erase(window);
    }
}

// Players and converters that the program starts pile up; the oldest are closed as a user would, then ended.
void Monkey::LimitHelpers(const std::vector<Shown>& shown)
{
    std::vector<pid_t> helpers;
    for (const Shown& program : shown) {
        if (program.pid != m_main->Pid())
            helpers.push_back(program.pid);
    }
    std::ranges::sort(helpers);
    for (std::size_t i = 0; i + kMostHelpers < helpers.size(); ++i) {
        const pid_t pid = helpers[i];
        const auto [closing, first] = m_closing.try_emplace(pid, Clock::now());
        if (first) {
            // Lines of "ID DESKTOP PID HOST TITLE".
            const std::string windows = Try({"wmctrl", "-l", "-p"});
            for (const std::string_view line : platform::Split(windows, "\n")) {
                std::vector<std::string_view> words;
                for (const std::string_view word : platform::Split(line, " ")) {
                    if (!word.empty())
                        words.push_back(word);
                }
                if (words.size() > 2 && platform::LeadingNumber(words[2]) == pid)
                    Try({"wmctrl", "-i", "-c", std::string(words[0])});
            }
            Act(Format("close the windows of %s (pid %d)", ProcessName(pid).c_str(), pid));
        } else if (Clock::now() - closing->second > 20s) {
            kill(pid, SIGTERM);
        }
    }
}

// Asks for the beginning of an address as a browser would, which Kestrune sees and downloads itself.
void Monkey::Fetch(double kind, double pick)
{
    const std::string clip = fs::path(m_clips[static_cast<std::size_t>(pick * m_clips.size())]).filename();
    const int number = ++m_fetchNumber;
    std::string path;
    std::string what;
    if (kind < 0.65) {
        path = Format("/v/%d/%s", number, clip.c_str());
        what = "clip";
    } else if (kind < 0.8) {
        path = Format("/crawl/v/%d/%s", number, clip.c_str());
        what = "slow clip";
    } else if (kind < 0.9) {
        path = Format("/v/%d/noise.flv", number);
        what = "no video";
    } else {
        path = Format("/v/%d/missing-%d.flv", number, number);
        what = "missing";
    }
    ++m_fetchCounts[what];
    while (!m_fetches.empty() && !m_fetches.front()->IsRunning())
        m_fetches.pop_front();
    m_fetches.push_back(std::make_unique<ChildProcess>(Command{"curl", "--silent", "--range", "0-999", "--max-time",
                                                               "20", "--output", "/dev/null", m_server->Url(path)}));
    Act("fetch " + m_server->Url(path));
}

void Monkey::Step(const std::vector<Shown>& shown)
{
    // Always the same count of draws, whatever the screen shows.
    std::array<double, 8> u;
    for (double& value : u)
        value = Uniform();

    std::vector<const support::Element*> windows;
    std::vector<const support::Element*> popups;
    std::vector<const support::Element*> controls;
    bool mainShows = false;
    for (const Shown& program : shown) {
        mainShows = mainShows || (program.pid == m_main->Pid() && !program.elements.empty());
        for (const support::Element& element : program.elements) {
            if (element.area.width <= 0 || element.area.height <= 0)
                continue;
            if (element.text.empty())
                (element.window.empty() ? popups : windows).push_back(&element);
            else if (element.enabled)
                controls.push_back(&element);
        }
    }
    const auto choose = [](const std::vector<const support::Element*>& from, double value) {
        return from[std::min(from.size() - 1, static_cast<std::size_t>(value * from.size()))];
    };
    const auto pointIn = [](const Area& area, double x, double y) {
        return std::pair{area.x + static_cast<int>(x * (area.width - 1)),
                         area.y + static_cast<int>(y * (area.height - 1))};
    };
    const int button = u[2] < 0.8 ? 1 : u[2] < 0.97 ? 3 : 2;
    const std::string clicks = u[3] < 0.85 ? "1" : "2";

    // A program in the tray shows nothing, and only its icon brings it back.
    const double kind = m_program == Program::Kestrune && !mainShows && u[7] < 0.5 ? 0.7 : u[0];
    if (kind < 0.3 && !controls.empty()) {
        const support::Element& element = *choose(controls, u[1]);
        const auto [x, y] = pointIn(element.area, 0.2 + 0.6 * u[4], 0.2 + 0.6 * u[5]);
        Act(Format("click %d x%s on '%s' in '%s' at %d,%d", button, clicks.c_str(), element.text.c_str(),
                   element.window.c_str(), x, y),
            {"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "--repeat", clicks, "--delay", "30",
             std::to_string(button)});
    } else if (kind < 0.52 && !(windows.empty() && popups.empty())) {
        const support::Element& window =
            *(!popups.empty() && (u[6] < 0.5 || windows.empty()) ? choose(popups, u[1]) : choose(windows, u[1]));
        const auto [x, y] = pointIn(window.area, u[4], u[5]);
        Act(Format("click %d x%s in '%s' at %d,%d", button, clicks.c_str(),
                   window.window.empty() ? "(pop-up)" : window.window.c_str(), x, y),
            {"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "--repeat", clicks, "--delay", "30",
             std::to_string(button)});
    } else if (kind < 0.59 && !windows.empty()) {
        const support::Element& window = *choose(windows, u[1]);
        const auto [x, y] = pointIn(window.area, u[4], u[5]);
        const auto [toX, toY] = pointIn(window.area, u[6], u[7]);
        Act(Format("drag in '%s' from %d,%d to %d,%d", window.window.c_str(), x, y, toX, toY),
            DragCommand({{x, y}, {(x + toX) / 2, (y + toY) / 2}, {toX, toY}}));
    } else if (kind < 0.63 && !windows.empty()) {
        const support::Element& window = *choose(windows, u[1]);
        const auto [x, y] = pointIn(window.area, u[4], u[5]);
        const std::string wheel = u[6] < 0.5 ? "4" : "5";
        Act(Format("wheel %s in '%s' at %d,%d", wheel.c_str(), window.window.c_str(), x, y),
            {"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "--repeat", "3", wheel});
    } else if (kind < 0.67) {
        static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789 ./:-_|\\\"'%&<>";
        std::mt19937 letters(static_cast<std::uint32_t>(u[5] * 4294967295.0));
        std::string text;
        for (std::size_t i = 0, length = 1 + static_cast<std::size_t>(u[4] * 14); i < length; ++i)
            text += kLetters[letters() % kLetters.size()];
        Act("type '" + text + "'", {"xdotool", "type", "--delay", "20", "--", text});
    } else if (kind < 0.69) {
        // What the buttons of a window's title bar do; a task bar brings the window back.
        if (u[2] < 0.5)
            Act("minimise the active window", {"xdotool", "getactivewindow", "windowminimize", "sleep",
                                               Format("%.1f", 0.5 + 2 * u[3]), "windowactivate"});
        else
            Act("maximise or restore the active window",
                {"wmctrl", "-r", ":ACTIVE:", "-b", "toggle,maximized_vert,maximized_horz"});
    } else if (kind < 0.72 && m_program == Program::Kestrune) {
        ClickTrayIcon(u[2] < 0.5 ? 1 : 3);
    } else if (kind < 0.86) {
        const std::vector<std::string>& keys = kShortcuts.at(m_program);
        const std::string& key = keys[static_cast<std::size_t>(u[1] * keys.size())];
        Act("shortcut " + key, {"xdotool", "key", key});
    } else {
        const std::string& key = kCommonKeys[static_cast<std::size_t>(u[1] * kCommonKeys.size())];
        Act("key " + key, {"xdotool", "key", key});
    }
}

void Monkey::Act(const std::string& description, const Command& command)
{
    const double at = SecondsSince(m_start);
    m_lastActions.emplace_back(at, description);
    if (m_lastActions.size() > kRememberedActions)
        m_lastActions.pop_front();
    m_actionLog << Format("%8.2f %s", at, description.c_str()) << std::endl;
    ++m_actionCounts[std::string(platform::Split(description, " ").front())];
    const Clock::time_point start = Clock::now();
    if (!command.empty())
        Try(command);
    if (const double took = SecondsSince(start); took > 2)
        m_actionLog << Format("         (that took %.1f s)", took) << std::endl;
}

// A window that is minimised, which nothing on this desktop would show again, is brought back as a task bar would.
void Monkey::BringBackHidden()
{
    const std::string windows = Try({"wmctrl", "-l"});
    for (const std::string_view line : platform::Split(windows, "\n")) {
        const std::string id(line.substr(0, line.find(' ')));
        if (!id.starts_with("0x"))
            continue;
        if (Try({"xprop", "-id", id, "_NET_WM_STATE"}).find("_NET_WM_STATE_HIDDEN") != std::string::npos)
            Act("bring back the minimised window " + id, {"xdotool", "windowactivate", id});
    }
}

// Of the programs' windows, only a tray icon lies inside the tray's own.
void Monkey::ClickTrayIcon(int button)
{
    const std::string trays = Try({"xdotool", "search", "--onlyvisible", "--class", "trayer"});
    if (trays.empty())
        return;
    const std::string tree = Try({"xwininfo", "-tree", "-id", std::string(platform::Split(trays, "\n").front())});
    const std::size_t name = tree.find(NameOf(m_program));
    if (name == std::string::npos)
        return;
    const std::size_t line = tree.rfind("0x", name);
    const std::string icon = tree.substr(line, tree.find(' ', line) - line);
    Act(Format("click %d on the tray icon", button),
        {"xdotool", "mousemove", "--window", icon, "8", "8", "click", std::to_string(button)});
}

void Monkey::Found(const std::string& what)
{
    const std::string finding =
        Format("at %.0f s: %s\n  last actions:\n%s", SecondsSince(m_start), what.c_str(), LastActions().c_str());
    m_findings.push_back(finding);
    std::cerr << "FOUND " << finding << std::flush;
    Screenshot(Format("finding-%zu", m_findings.size()));
}

void Monkey::Note(const std::string& what)
{
    m_notes.push_back(Format("at %.0f s: %s", SecondsSince(m_start), what.c_str()));
}

std::string Monkey::LastActions() const
{
    std::string text;
    for (const auto& [at, action] : m_lastActions)
        text += Format("    %8.2f %s\n", at, action.c_str());
    return text;
}

void Monkey::Screenshot(const std::string& name)
{
    Try({"import", "-window", "root", "-depth", "8", m_output + name + ".png"});
}

void Monkey::StopEverything()
{
    m_fetches.clear();
    support::WriteFile(m_output + Format("output-%d.txt", m_starts), m_main->Output());
    std::set<pid_t> others;
    for (const pid_t pid : m_everSeen) {
        if (pid != m_main->Pid() && IsAlive(pid) && ProcessName(pid) == m_seenNames[pid])
            others.insert(pid);
    }
    m_main.reset();
    for (const pid_t pid : others)
        kill(pid, SIGTERM);
    std::this_thread::sleep_for(3s);
    for (const pid_t pid : others) {
        if (IsAlive(pid) && ProcessName(pid) == m_seenNames[pid])
            kill(pid, SIGKILL);
    }
    RemoveLeftovers();
}

// What the programs made in the shared temporary folders through their file dialogs, beside the fixtures' own folders.
void Monkey::RemoveLeftovers()
{
    for (const char* shared : {"/tmp/", "/var/tmp/"}) {
        std::error_code ignored;
        for (const fs::directory_entry& entry : fs::directory_iterator(shared, ignored)) {
            struct stat facts {};
            if (lstat(entry.path().c_str(), &facts) != 0 || facts.st_uid != kUser ||
                entry.path().filename().string().starts_with("kestrune-"))
                continue;
            Note("the programs left " + entry.path().string() + ", which is removed");
            fs::remove_all(entry.path(), ignored);
        }
    }
}

int Monkey::Report()
{
    std::cout << Format("\n%s, seed %llu, %.1f minutes: %s\n", NameOf(m_program),
                        static_cast<unsigned long long>(m_seed), SecondsSince(m_start) / 60, m_output.c_str());

    // A sanitizer's report, with the actions before the file was last written.
    for (const fs::directory_entry& entry : fs::directory_iterator(m_output)) {
        const std::string name = entry.path().filename();
        if (!name.starts_with("asan.") && !name.starts_with("ubsan."))
            continue;
        const std::string text = platform::ReadFile(entry.path()).value_or("");
        const auto written = fs::last_write_time(entry.path());
        const double age = std::chrono::duration<double>(fs::file_time_type::clock::now() - written).count();
        const double at = SecondsSince(m_start) - age;
        std::string before;
        std::ifstream log(m_output + "actions.log");
        std::deque<std::string> lines;
        for (std::string line; std::getline(log, line) && std::strtod(line.c_str(), nullptr) <= at;) {
            lines.push_back(line);
            if (lines.size() > kRememberedActions)
                lines.pop_front();
        }
        for (const std::string& line : lines)
            before += "    " + line + "\n";
        m_findings.push_back(Format("sanitizer report %s, written at about %.0f s:\n%s\n  last actions before it:\n%s",
                                    entry.path().c_str(), at, text.c_str(), before.c_str()));
    }

    std::cout << "\nactions:";
    int total = 0;
    for (const auto& [kind, count] : m_actionCounts) {
        std::cout << ' ' << kind << '=' << count;
        total += count;
    }
    std::cout << " (all " << total << ")\nexits:";
    for (const auto& [kind, count] : m_exits)
        std::cout << ' ' << kind << '=' << count;
    std::cout << Format("\nstarts: %d\n", m_starts);
    std::map<std::string, int> programs;
    for (const auto& [pid, name] : m_seenNames)
        ++programs[name];
    std::cout << "processes seen on the desktop:";
    for (const auto& [name, count] : programs)
        std::cout << ' ' << name << '=' << count;
    std::cout << Format("\nseconds of sound played: %.1f\n", m_sound->SecondsOfSound());
    if (m_program == Program::Kestrune) {
        std::cout << "addresses fetched:";
        for (const auto& [kind, count] : m_fetchCounts)
            std::cout << ' ' << kind << '=' << count;
        int finished = 0;
        int parts = 0;
        std::error_code ignored;
        for (const fs::directory_entry& file : fs::directory_iterator(m_suite->Path() + "Hobrin/", ignored)) {
            ++(file.path().extension() == ".DN" ? parts : finished);
        }
        std::cout << Format("\nfiles in the download folder: %d finished, %d part\n", finished, parts);
    }
    std::cout << "windows seen, with the longest that each stayed open:\n";
    for (const std::string& title : m_windowsSeen)
        std::cout << Format("  %5.0f s  %s\n", m_longestWindows[title], title.c_str());
    for (const std::string& note : m_notes)
        std::cout << "note " << note << '\n';
    for (const std::string& finding : m_findings)
        std::cout << "\nFOUND " << finding;
    std::cout << (m_findings.empty() ? "\nnothing found\n" : Format("\n%zu findings\n", m_findings.size()));
    return m_findings.empty() ? 0 : 1;
}

int Monkey::Run()
{
    PrepareEnvironment();
    StartProgram();
    const double seconds = m_minutes * 60;
    double elapsed = 0;
    while ((elapsed = SecondsSince(m_start)) < seconds && !stopRequested) {
        if (elapsed >= m_nextRescue) {
            BringBackHidden();
            m_nextRescue = elapsed + 15;
        }
        CheckProgram();
        if (m_shotsTaken < kScreenshots && elapsed >= seconds * (m_shotsTaken + 0.5) / kScreenshots)
            Screenshot(Format("screen-%d", ++m_shotsTaken));
        const double fetchKind = Uniform();
        const double fetchPick = Uniform();
        const double fetchPause = Uniform();
        if (m_program == Program::Kestrune && elapsed >= m_nextFetch) {
            Fetch(fetchKind, fetchPick);
            m_nextFetch = elapsed + 6 + 14 * fetchPause;
        }
        const Clock::time_point looking = Clock::now();
        const std::vector<Shown> shown = Survey();
        if (const double took = SecondsSince(looking); took > 4)
            m_actionLog << Format("         (reading the screen took %.1f s)", took) << std::endl;
        CheckAnswers(shown);
        LimitHelpers(shown);
        Step(shown);
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + static_cast<int>(300 * Uniform())));
    }
    Screenshot("screen-last");
    StopEverything();
    return Report();
}

} // namespace

int main(int argc, char** argv)
{
    const std::map<std::string, Program> programs = {
        {"Kestrune", Program::Kestrune}, {"Lumbrel", Program::Lumbrel}, {"Tarnwick", Program::Tarnwick}};
    if (argc != 5 || !programs.contains(argv[1])) {
        std::cerr << "usage: monkey Kestrune|Lumbrel|Tarnwick SEED MINUTES OUTPUT-FOLDER\n";
        return 2;
    }
    for (const int signal : {SIGINT, SIGTERM})
        std::signal(signal, [](int) { stopRequested = 1; });
    std::string output = fs::absolute(argv[4]).string();
    if (!output.ends_with('/'))
        output += '/';
    try {
        return Monkey(programs.at(argv[1]), std::stoull(argv[2]), std::stod(argv[3]), output).Run();
    } catch (const std::exception& error) {
        std::cerr << "monkey: " << error.what() << '\n';
        return 3;
    }
}
