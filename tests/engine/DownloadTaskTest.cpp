#include "engine/download/DownloadTaskTable.h"
#include "platform/core/Files.h"
#include "tests/support/Nginx.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/Wait.h"

#include <gmock/gmock.h>

#include <atomic>
#include <future>
#include <numeric>
#include <random>

namespace {

using namespace std::chrono_literals;
using enum DownloadResult;
using platform::MessageQueue;
using support::HttpReply;
using support::ScriptedServer;
using support::WaitUntil;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr platform::MessageId kNotify = 3028;

void Silence(ScriptedServer::Connection& client)
{
    client.Hold();
}

// Waits as a busy window does: without handling any message.
void AwaitQueuedMessage(const std::function<void()>& cause)
{
    std::atomic<bool> queued = false;
    MessageQueue::OfThisThread()->SetWakeup([&] {
        queued = true;
        queued.notify_one();
    });
    cause();
    queued.wait(false);
    MessageQueue::OfThisThread()->SetWakeup({});
}

auto Ended(DownloadResult result, bool fromScratch = false)
{
    return testing::FieldsAre(ProgressKind::None, 0, 0, "", 1, result, fromScratch);
}

class DownloadTask : public testing::Test {
protected:
    std::string PathOf(std::uint32_t id) const { return m_folder / std::to_string(id); }

    TaskRef Add(std::uint32_t id, const std::string& url)
    {
        TaskRef task = m_tasks.Add(id);
        task->SetTarget(m_window.Target(), kNotify, {id, url, PathOf(id)});
        return task;
    }

    bool AwaitEnds(std::size_t count)
    {
        return WaitUntil([&] { return m_ends.size() >= count; });
    }

    void OnMessage(const platform::Message& message)
    {
        EXPECT_EQ(message.id, kNotify);
        const DownloadProgress& progress = *message.Data<DownloadProgress>();
        if (message.code == kDownloadEnded)
            m_ends.push_back(progress);
        else if (progress.Kind == ProgressKind::Block)
            m_percents.push_back(Percent(progress.CurrentBytes, progress.TotalBytes));
        if (m_onMessage)
            m_onMessage(message.code, progress);
    }

    support::TempFolder m_folder;
    std::vector<int> m_percents;
    std::vector<DownloadProgress> m_ends;
    std::function<void(std::int64_t, const DownloadProgress&)> m_onMessage;
    platform::MessageReceiver m_window{[this](const platform::Message& message) { OnMessage(message); }};
    CDownloadTaskTable m_tasks;
};

TEST_F(DownloadTask, ReportsEachPercentOnceAndThenItsEnd)
{
    const support::Nginx nginx;
    const std::string file = support::RandomBytes(5'000'000);
    const TaskRef task = Add(1, nginx.Serve("/a.flv", file));
    std::vector<int> percents(101);
    std::iota(percents.begin(), percents.end(), 0);

    for (const std::size_t run : {1, 2}) {
        ASSERT_TRUE(task->Start());
        ASSERT_TRUE(AwaitEnds(run));
        EXPECT_EQ(task->Status(), DownloadStatus::Finished);
    }
    EXPECT_THAT(m_ends, ElementsAre(Ended(Done), Ended(AlreadyComplete)));
    EXPECT_EQ(m_percents, percents);
    EXPECT_TRUE(platform::ReadFile(PathOf(1)) == file);
}

TEST_F(DownloadTask, AFileInTheWaySendsItToAFreeNameThatTheRecordAndTheTableGive)
{
    const support::Nginx nginx;
    const TaskRef task = m_tasks.Add(1);
    task->SetTarget(m_window.Target(), kNotify, {1, nginx.Serve("/a.flv", "new"), m_folder / "v.flv"});
    support::WriteFile(m_folder / "v.flv", "another's");

    ASSERT_TRUE(task->Start());
    ASSERT_TRUE(AwaitEnds(1));
    EXPECT_THAT(m_ends, ElementsAre(Ended(Done)));
    EXPECT_EQ(platform::ReadFile(m_folder / "v.flv"), "another's");
    EXPECT_EQ(platform::ReadFile(m_folder / "v1.flv"), "new");
    EXPECT_EQ(task->Record().OutputFilePath, m_folder / "v1.flv");
    EXPECT_EQ(task->Status(), DownloadStatus::Finished);
    EXPECT_TRUE(m_tasks.FindByPath(m_folder / "v1.flv") && !m_tasks.FindByPath(m_folder / "v.flv"));
}

TEST_F(DownloadTask, RestartsFromTheHandlerOfItsEndWithTheNewProxy)
{
    const ScriptedServer server(ScriptedServer::Replies({HttpReply("404 Not Found")}));
    const ScriptedServer proxy(ScriptedServer::Replies({HttpReply("503 Busy"), HttpReply("200 OK", "new")}));
    const TaskRef task = Add(1, server.Url("/a.flv"));
    support::WriteFile(PartFilePath(PathOf(1)), "stale");
    m_onMessage = [&](std::int64_t code, const DownloadProgress& end) {
        if (code != kDownloadEnded || end.StartParam)
            return;
        EXPECT_EQ(task->Status(), DownloadStatus::Failed);
        task->SetProxySettings({true, "127.0.0.1", proxy.Port(), ProxyType::Http});
        EXPECT_TRUE(task->Start(true));
    };

    task->Start();
    ASSERT_TRUE(AwaitEnds(2));
    EXPECT_THAT(m_ends, ElementsAre(Ended(Failed), Ended(Done, true)));
    EXPECT_THAT(proxy.Received(), testing::Each(testing::Not(testing::HasSubstr("Range"))));
}

TEST_F(DownloadTask, APauseIsReportedUnlessTheTaskWasStartedAgain)
{
    const ScriptedServer server(Silence);
    const TaskRef task = Add(1, server.Url("/a.flv"));
    task->Start();
    for (int round = 0; round < 20; ++round) {
        AwaitQueuedMessage([&] { task->Stop(false); });
        ASSERT_EQ(task->Status(), DownloadStatus::Waiting);
        task->Start();
        EXPECT_FALSE(MessageQueue::OfThisThread()->DispatchOne());
        EXPECT_EQ(task->Status(), DownloadStatus::Downloading);
    }
    EXPECT_THAT(m_ends, IsEmpty());

    task->Stop(false);
    ASSERT_TRUE(AwaitEnds(1));
    EXPECT_THAT(m_ends, ElementsAre(Ended(Stopped)));
}

TEST_F(DownloadTask, AForcedStopIsSilentAndNeedsNoHelpFromTheWindow)
{
    const support::Nginx nginx;
    const TaskRef task = Add(1, nginx.Serve("/slow/a.flv", support::RandomBytes(5'000'000)));
    AwaitQueuedMessage([&] { task->Start(); });
    task->Stop(true);
    EXPECT_EQ(task->Status(), DownloadStatus::Waiting);

    // As from a dialog that a handler of the task's own message has opened.
    bool stopped = false;
    m_onMessage = [&](auto&&...) {
        task->Stop(true);
        stopped = true;
    };
    task->Start();
    ASSERT_TRUE(WaitUntil([&] { return stopped; }));
    EXPECT_EQ(task->Status(), DownloadStatus::Waiting);
    EXPECT_FALSE(MessageQueue::OfThisThread()->DispatchOne());
    EXPECT_THAT(m_ends, IsEmpty());
}

TEST_F(DownloadTask, TenTasksSurviveAnyOrderOfCommands)
{
    constexpr std::uint32_t kTasks = 10;
    const support::Nginx nginx;
    const std::string file = support::RandomBytes(400'000);
    const std::string urls[] = {nginx.Serve("/a.flv", file), nginx.Serve("/slow/a.flv", file)};
    m_onMessage = [&](std::int64_t code, const DownloadProgress& progress) {
        const TaskRef task = m_tasks.Get(progress.TaskID);
        if (!task || code != kDownloadEnded || progress.Result == Stopped)
            return;
        EXPECT_NE(progress.Result, Failed);
        EXPECT_TRUE(platform::ReadFile(task->Record().OutputFilePath) == file);
        task->Start(true);
    };
    for (std::uint32_t id = 0; id < kTasks; ++id)
        Add(id, urls[id % 2])->Start();

    const std::function<void(std::uint32_t)> commands[] = {
        [&](std::uint32_t id) { m_tasks.Get(id)->Start(); },
        [&](std::uint32_t id) { m_tasks.Get(id)->Stop(false); },
        [&](std::uint32_t id) {
            m_tasks.Get(id)->Stop(true);
            EXPECT_EQ(m_tasks.Get(id)->Status(), DownloadStatus::Waiting);
        },
        [&](std::uint32_t id) { m_tasks.Get(id)->SetDetail("edited"); },
        [&](std::uint32_t id) { Add(id, urls[id % 2])->Start(); },
    };
    std::mt19937 random(1);
    for (int step = 0; step < 1000; ++step) {
        commands[random() % std::size(commands)](random() % kTasks);
        for (auto messages = random() % 40; messages > 0; --messages)
            MessageQueue::OfThisThread()->DispatchOne(messages == 1 ? 1ms : 0ms);
    }
    m_tasks.RemoveAll();
    EXPECT_FALSE(MessageQueue::OfThisThread()->DispatchOne());
}

class DownloadTaskTable : public DownloadTask {
protected:
    static std::optional<std::uint32_t> IdOf(const TaskRef& task)
    {
        return task ? std::optional(task->Record().TaskID) : std::nullopt;
    }

    std::vector<std::uint32_t> Order() const
    {
        std::vector<std::uint32_t> ids;
        while (const auto id = IdOf(m_tasks.GetAt(ids.size())))
            ids.push_back(*id);
        EXPECT_EQ(ids.size(), m_tasks.GetCount());
        return ids;
    }
};

TEST_F(DownloadTaskTable, KeepsItsOrderAndItsLookUpsThroughChanges)
{
    for (const std::uint32_t id : {16, 300, 33})
        Add(id, "http://h/a");
    EXPECT_THAT(Order(), ElementsAre(300, 16, 33));
    EXPECT_EQ(IdOf(m_tasks.FindByUrl("http://h/a")), 300);
    EXPECT_EQ(IdOf(m_tasks.FindByPath(PathOf(33))), 33);
    EXPECT_FALSE(m_tasks.FindByUrl("http://h/A") || m_tasks.FindByUrl("http://h/") || m_tasks.Get(17));

    EXPECT_EQ(m_tasks.Add(16)->Record().InputFilePath, "");
    EXPECT_FALSE(m_tasks.FindByPath(PathOf(16)));
    m_tasks.Get(16)->SetTarget({}, 0, {16, "http://h/b"});
    EXPECT_THAT(Order(), ElementsAre(16, 300, 33));
    EXPECT_EQ(IdOf(m_tasks.FindByUrl("http://h/b")), 16);

    m_tasks.Remove(300);
    m_tasks.Remove(300);
    EXPECT_THAT(Order(), ElementsAre(16, 33));
    EXPECT_EQ(IdOf(m_tasks.FindByUrl("http://h/a")), 33);

    m_tasks.RemoveAll();
    EXPECT_THAT(Order(), IsEmpty());
    EXPECT_FALSE(m_tasks.FindByUrl("http://h/a"));
}

TEST_F(DownloadTaskTable, RemovalWaitsForTheHolderButHidesTheTaskAtOnce)
{
    TaskRef held = Add(1, "http://h/a");
    auto removal = std::async(std::launch::async, [&] { m_tasks.Remove(1); });
    EXPECT_TRUE(WaitUntil([&] { return !m_tasks.Get(1); }));
    EXPECT_EQ(removal.wait_for(50ms), std::future_status::timeout);
    EXPECT_EQ(IdOf(held), 1);
    held.reset();
    removal.get();
}

} // namespace
