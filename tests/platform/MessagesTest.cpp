#include "platform/core/Messages.h"
#include "platform/core/Worker.h"
#include "tests/support/Wait.h"

#include <gmock/gmock.h>

#include <atomic>

namespace {

using namespace platform;
using support::WaitUntil;
using testing::ElementsAre;

TEST(Messages, AWaitForAWorkerServesSentMessagesButNotPostedOnes)
{
    std::vector<MessageId> handled;
    const MessageReceiver receiver([&](const Message& message) { handled.push_back(message.id); });
    Worker worker;
    worker.Start([target = receiver.Target()](std::stop_token) {
        target.Post({1});
        target.Send({2});
        target.Send({3});
    });

    worker.Join();
    EXPECT_THAT(handled, ElementsAre(2, 3));
    EXPECT_TRUE(MessageQueue::OfThisThread()->DispatchOne());
    EXPECT_THAT(handled, ElementsAre(2, 3, 1));
}

TEST(Messages, AKeptReceiptKeepsTheSenderWaiting)
{
    std::shared_ptr<void> receipt;
    const MessageReceiver receiver([&](const Message& message) { receipt = message.receipt; });
    Worker worker;
    worker.Start([target = receiver.Target()](std::stop_token) { target.Send({1}); });

    ASSERT_TRUE(WaitUntil([&] { return receipt != nullptr; }));
    EXPECT_TRUE(worker.IsRunning());
    receipt.reset();
    EXPECT_TRUE(WaitUntil([&] { return !worker.IsRunning(); }));
}

TEST(Messages, ASenderIsReleasedAndItsMessageDroppedByAStopOrAClosedReceiver)
{
    for (const bool close : {false, true}) {
        MessageReceiver receiver([](const Message&) { ADD_FAILURE() << "delivered"; });
        std::atomic<bool> queued = false;
        MessageQueue::OfThisThread()->SetWakeup([&] {
            queued = true;
            queued.notify_one();
        });
        std::jthread sender([target = receiver.Target()](std::stop_token stop) { target.Send({1}, stop); });
        queued.wait(false);

        if (close)
            receiver.Close();
        else
            sender.request_stop();
        sender.join();
        EXPECT_FALSE(MessageQueue::OfThisThread()->DispatchOne());
        MessageQueue::OfThisThread()->SetWakeup({});
    }
}

TEST(Messages, AHandlerCanRestartTheWorkerThatWaitsForIt)
{
    Worker worker;
    MessageTarget target;
    int runs = 0;
    const auto body = [&](std::stop_token stop) { target.Send({1}, stop); };
    const MessageReceiver receiver([&](const Message&) {
        if (++runs < 100)
            worker.Start(body);
    });
    target = receiver.Target();

    worker.Start(body);
    EXPECT_TRUE(WaitUntil([&] { return runs == 100; }));
    worker.Stop();
}

} // namespace
