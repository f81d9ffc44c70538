#include "tests/converter/ConverterFixture.h"
#include "tests/converter/LongClip.h"
#include "tests/mediagraph/FlvTags.h"

#include <filesystem>

namespace {

using namespace support;
using testing::ElementsAre;
using testing::IsEmpty;

class BatchTest : public ConverterFixture {
protected:
    std::string ShortClip(const std::string& name) const { return MakeClip(folder / name, {.seconds = 0.5}); }

    // Gives the messages that were shown.
    Texts Convert()
    {
        Click("Start");
        Await("the end of the batch", [this] { return IsEnabled("Start"); });
        return user.TakeMessages();
    }

    void AwaitProgress(int row) const
    {
        Await("progress", [&] { return List().Cell(row, 1).progress > 0; });
    }
};

TEST_F(BatchTest, ConvertsEveryRowAlsoOfAPathListedTwice)
{
    const std::string clip = ShortClip("a.flv");
    Open(Texts{clip, clip});

    EXPECT_THAT(Convert(), IsEmpty());
    EXPECT_THAT(Statuses(), ElementsAre("Completed", "Completed"));
    EXPECT_EQ(List().SelectedRow(), 1);
    for (const char* name : {"a.wmv", "a (2).wmv"})
        EXPECT_EQ(Probe(Output(name)).video->codec, "wmv1");
}

// A row replaces what it wrote itself, also after a restart and in the other format, and nothing else.
TEST_F(BatchTest, ARowReplacesOnlyItsOwnOutput)
{
    Open(Texts{ShortClip("a.flv")});
    EXPECT_THAT(Convert(), IsEmpty());
    Open();
    EXPECT_THAT(Convert(), IsEmpty());
    Click("Include Video in output file");
    EXPECT_THAT(Convert(), IsEmpty());
    Click("Include Video in output file");
    EXPECT_THAT(Outputs(), ElementsAre(Output("a.wmv")));
    EXPECT_THAT(Convert(), IsEmpty());
    EXPECT_THAT(Outputs(), ElementsAre(Output("a.wmv")));

    WriteFile(Output("a.wmv"), "changed since");
    EXPECT_THAT(Convert(), IsEmpty());
    EXPECT_THAT(Outputs(), ElementsAre(Output("a (2).wmv")));
    EXPECT_EQ(OutputField().text().toStdString(), Output("a (2).wmv"));
    EXPECT_EQ(platform::ReadFile(Output("a.wmv")), "changed since");
    for (const char* name : {"a (2).wmv", "a.wma"})
        EXPECT_EQ(DecodingErrors(Output(name)), "") << name;
    EXPECT_FALSE(platform::IsFile(Output("a (3).wmv")));
}

TEST_F(BatchTest, NextSkipsARowAndStopEndsTheBatch)
{
    const std::string clip = MakeLongClip(folder / "a.flv");
    Open(Texts{clip, clip});
    Click("Start");
    for (const char* control : {"Files to convert", "Delete All", "Profile", "Play", "Set default folder", "Start"})
        EXPECT_FALSE(IsEnabled(control)) << control;

    Click("Next");
    EXPECT_THAT(Statuses(), ElementsAre("Ready", "0%"));
    Click("Next");
    AwaitProgress(1);
    Click(strings::kStopTip);

    EXPECT_THAT(Statuses(), ElementsAre("Ready", "Ready"));
    EXPECT_TRUE(IsEnabled("Start"));
    EXPECT_THAT(user.TakeMessages(), IsEmpty());
    EXPECT_EQ(DecodingErrors(Output("a (2).wmv")), "");
}

TEST_F(BatchTest, AFailedRowEndsTheBatchAndReadsReady)
{
    Open(Texts{ShortClip("a.flv"), ShortClip("b.flv"), ShortClip("c.flv")});
    WriteFile(folder / "b.flv", RandomBytes(20000));
    EXPECT_THAT(Convert(), ElementsAre(strings::kActionFailed));
    EXPECT_THAT(Statuses(), ElementsAre("Completed", "Ready", "Ready"));
    EXPECT_FALSE(platform::IsFile(Output("c.wmv")));

    platform::RemoveFile(folder / "a.flv");
    EXPECT_THAT(Convert(), ElementsAre(strings::kConvertFailed));
    EXPECT_THAT(Statuses(), ElementsAre("Ready", "Ready", "Ready"));
}

TEST_F(BatchTest, AnOutputThatCannotOrMustNotBeWrittenFailsAndLeavesTheInputs)
{
    const std::string first = ShortClip("a.flv");
    const std::string second = ShortClip("b.flv");
    const std::string content = *platform::ReadFile(first);
    std::filesystem::create_hard_link(second, folder / "link.wmv");
    Open(Texts{first, second});

    const std::pair<std::string, std::string> cases[] = {
        {first, strings::kConvertFailed},
        {second, strings::kConvertFailed},
        {folder / "link.wmv", strings::kConvertFailed},
        {folder / "missing/a.wmv", strings::kConvertFailed},
        {"/proc/a.wmv", strings::kConvertFailed},
        {"", strings::kConvertFailed},
    };
    for (const auto& [output, message] : cases) {
        SCOPED_TRACE(output);
        TypeOutput(0, output);
        EXPECT_THAT(Convert(), ElementsAre(message));
        EXPECT_THAT(Statuses(), ElementsAre("Ready", "Ready"));
        EXPECT_TRUE(platform::ReadFile(first) == content && platform::ReadFile(second) == content);
    }
}

TEST_F(BatchTest, ARecordingWhoseClockRestartedConvertsWhole)
{
    const std::string clip = MakeClip(folder / "a.flv", {.seconds = 6});
    EditFlv(clip, clip, RestartedClock(40, 2500));
    Open(Texts{clip});
    EXPECT_THAT(Convert(), IsEmpty());
    EXPECT_THAT(Statuses(), ElementsAre("Completed"));
    EXPECT_NEAR(Probe(Output("a.wmv")).seconds, 6.1, 0.2);
}

} // namespace
