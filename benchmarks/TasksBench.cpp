// How loading and saving the task list scale, and what the idle program costs.

#include "benchmarks/Measure.h"
#include "mainapp/MainDlg.h"
#include "mainapp/TaskListFile.h"
#include "platform/core/Text.h"
#include "platform/ui/Application.h"
#include "tests/support/UserSession.h"

#include <iostream>

namespace {

using namespace std::chrono_literals;

// From the file to painted rows, and back. Every tenth task is finished.
double LoadAndSave(std::uint32_t count)
{
    const support::TempFolder folder("/dev/shm/");
    std::vector<TaskRecord> records;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string name = platform::Format("video%u.flv", i);
        TaskRecord& record = records.emplace_back(
            TaskRecord{i % 1000 << 16 | i / 1000, "http://videos.example/" + name, folder / name, 5'000'000, "A clip"});
        if (i % 10 == 0) {
            record.TaskStatus = DownloadStatus::Finished;
            support::WriteFile(record.OutputFilePath, "x");
        }
    }
    WriteTaskList(folder / "Kestrune.ini", records);

    CMainDlg dialog(folder.Path());
    dialog.show();
    QCoreApplication::processEvents();
    return bench::Seconds([&] {
        dialog.LoadTasks();
        QCoreApplication::processEvents();
        dialog.SaveTasks();
    });
}

void PrintIdleCost()
{
    support::UserSession session;
    const pid_t pid = session.StartKestrune().Pid();
    std::this_thread::sleep_for(1s);
    const bench::ProcessUsage before = bench::UsageOf(pid);
    const double seconds = bench::Seconds([] { std::this_thread::sleep_for(10s); });
    const bench::ProcessUsage after = bench::UsageOf(pid);
    std::cout << platform::Format("idle: %.2f %% CPU, %.1f MB resident without the capture buffer",
                                  100 * (after.cpuSeconds - before.cpuSeconds) / seconds, after.residentMegabytes)
              << std::endl;
}

} // namespace

int main(int argc, char** argv)
{
    const support::TempHome home;
    PrintIdleCost();

    qputenv("QT_QPA_PLATFORM", "offscreen");
    const platform::Application application(argc, argv, "Kestrune", {});
    bench::PrintRatio("tasks", bench::Compare({"10,000 tasks", [] { return LoadAndSave(10'000); }},
                                              {"1,000 tasks", [] { return LoadAndSave(1'000); }}));
}
