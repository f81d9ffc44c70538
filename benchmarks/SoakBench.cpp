// The real Kestrune under a stream of addresses, cut connections, a restless user and kills.

#include "benchmarks/Measure.h"
#include "mainapp/TaskListFile.h"
#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "tests/support/UserSession.h"
#include "tests/support/Wait.h"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;
using support::NetworkNamespace;

constexpr int kAddresses = 500;
constexpr int kBatch = 10;
constexpr int kKills = 10;
constexpr int kBatchesPerKill = 2;
constexpr int kWarmUpBatches = 5;
// The task list is written within this time of a change, so only then does a task count as lost by a kill.
constexpr auto kSaveTime = 1s;

// It begins as a video does, since a captured address whose body begins as a web page gives no file.
std::string VideoOf(int number)
{
    return "FLV" + support::RandomBytes(300'000 + number % 7 * 100'000, number);
}

class Soak {
public:
    Soak()
    {
        m_session.Settings().WriteDword("Max tasks", kBatch);
        m_session.Settings().WriteBool("Auto Start", true);
    }

    void RunAndKill()
    {
        support::ChildProcess& kestrune = m_session.StartKestrune();
        for (int batch = 0; batch < kBatchesPerKill; ++batch)
            RunBatch();
        // A kill during a batch of other changes may catch the list being written.
        ChooseFromFileMenu("Start All");
        std::this_thread::sleep_for(m_random() % 500 * 1ms);
        kestrune.Signal(SIGKILL);
        kestrune.Wait();
    }

    // Gives the memory at the end divided by that after the warm-up.
    double RunToTheEnd()
    {
        support::ChildProcess& kestrune = m_session.StartKestrune();
        for (int batch = 0; batch < kWarmUpBatches; ++batch)
            RunBatch();
        const double warm = FinishAndMeasure("after the warm-up", kestrune.Pid());
        while (std::ssize(m_numbers) < kAddresses)
            RunBatch();
        const double end = FinishAndMeasure("at the end", kestrune.Pid());
        kestrune.Signal(SIGTERM);
        if (kestrune.Wait() != 0)
            throw std::runtime_error("Kestrune ended badly: " + kestrune.Output());
        return end / warm;
    }

    bool PrintDamage() const
    {
        const std::map<std::string, TaskRecord> tasks = SavedTasks();
        int lost = 0;
        int corrupt = 0;
        for (const auto& [url, number] : m_numbers) {
            if (const auto task = tasks.find(url); task != tasks.end())
                corrupt += platform::ReadFile(task->second.OutputFilePath) != VideoOf(number);
            else
                lost += !m_deleted.contains(url);
        }
        std::cout << m_numbers.size() << " addresses, " << kKills << " kills, " << m_cuts << " connections cut, "
                  << m_deleted.size() << " tasks deleted\ntasks lost: " << lost << "\nfiles corrupt: " << corrupt
                  << std::endl;
        return lost == 0 && corrupt == 0;
    }

private:
    void RunBatch()
    {
        for (int i = 0; i < kBatch; ++i) {
            const int number = static_cast<int>(m_numbers.size());
            const std::string url =
                m_session.server.Serve(platform::Format("/slow/clip%03d.flv", number), VideoOf(number));
            m_numbers[url] = number;
            m_session.Browse(url);
        }
        std::this_thread::sleep_for(kSaveTime / 2);
        CutConnections();
        std::this_thread::sleep_for(kSaveTime);
        if (m_random() % 2 == 0) {
            ChooseFromFileMenu("Pause All");
            DeleteOneTask();
        }
        ChooseFromFileMenu("Start All");
    }

    void CutConnections()
    {
        const std::string cut =
            support::Run({"ss", "--kill", "--no-header", "--tcp", "dst", NetworkNamespace::kServerAddress});
        m_cuts += std::ranges::count(cut, '\n');
    }

    void DeleteOneTask()
    {
        // Lets the downloads that were about to finish leave the list.
        std::this_thread::sleep_for(200ms);
        const support::Area window = m_session.desktop.FindWindow("Kestrune");
        for (const support::Element& row : m_session.desktop.Read()) {
            const int depth = row.area.y - window.y;
            if (m_numbers.contains(row.text) && depth > window.height / 3 && depth < window.height * 3 / 4) {
                m_session.desktop.Click(row.text);
                m_session.desktop.Click("Delete");
                support::Await("the row to go", [&] { return !m_session.desktop.Shows(row.text); });
                m_deleted.insert(row.text);
                return;
            }
        }
    }

    // The item is disabled while the list is empty.
    void ChooseFromFileMenu(std::string_view item) const
    {
        const support::Desktop& desktop = m_session.desktop;
        desktop.Click("File");
        if (desktop.Find(item).enabled)
            desktop.Click(item);
        else
            desktop.Click("File");
        support::Await("the menu to close", [&] { return !desktop.Shows(item); });
    }

    double FinishAndMeasure(std::string_view when, pid_t pid) const
    {
        const auto isFinished = [](const auto& task) { return task.second.TaskStatus == DownloadStatus::Finished; };
        // A finished download does not start the next waiting one.
        for (int round = 0; !support::WaitUntil([&] { return std::ranges::all_of(SavedTasks(), isFinished); }, 2s);
             ++round) {
            if (round == kAddresses / kBatch)
                throw std::runtime_error("the downloads do not finish");
            ChooseFromFileMenu("Start All");
        }
        const bench::ProcessUsage usage = bench::UsageOf(pid);
        std::cout << when
                  << platform::Format(" (%zu addresses): %ld threads, %ld descriptors, %.1f MB", m_numbers.size(),
                                      usage.threads, usage.descriptors, usage.residentMegabytes)
                  << std::endl;
        return usage.residentMegabytes;
    }

    std::map<std::string, TaskRecord> SavedTasks() const
    {
        std::map<std::string, TaskRecord> tasks;
        for (const TaskRecord& record : ReadTaskList(m_session.suite / "Kestrune.ini"))
            tasks[record.InputFilePath] = record;
        return tasks;
    }

    support::UserSession m_session;
    std::mt19937 m_random{1};
    std::map<std::string, int> m_numbers;
    std::set<std::string> m_deleted;
    long m_cuts = 0;
};

} // namespace

int main()
{
    const support::TempHome home;
    Soak soak;
    for (int kill = 0; kill < kKills; ++kill)
        soak.RunAndKill();
    const double growth = soak.RunToTheEnd();
    const bool sound = soak.PrintDamage();
    bench::PrintRatio("soak", growth);
    return sound ? EXIT_SUCCESS : EXIT_FAILURE;
}
