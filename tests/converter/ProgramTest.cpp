#include "engine/helpers/FileList.h"
#include "engine/helpers/RegistryKey.h"
#include "platform/core/Files.h"
#include "resources/converter/Strings.h"
#include "tests/converter/LongClip.h"
#include "tests/support/Desktop.h"
#include "tests/support/Wait.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <csignal>

namespace {

using namespace support;

class ProgramTest : public testing::Test {
protected:
    Command WithList(const std::vector<std::string>& files) const { return {program, "-c", FormatFileList(files)}; }
    std::string Output(const std::string& name) const { return suite / ("Output Files/" + name); }

    void AwaitProgress() const
    {
        Await("progress", [this] {
            return std::ranges::any_of(
                desktop->Read(), [](const Element& cell) { return cell.text.ends_with('%') && cell.text != "0%"; });
        });
    }

    SuiteCopy suite;
    const std::string program = suite / "Tarnwick";
    std::optional<Desktop> desktop{std::in_place};
};

TEST_F(ProgramTest, ConvertsItsListWithTheChosenProfile)
{
    const std::vector<std::string> names = {"one", "my -c Grüße 日本", "three"};
    std::vector<std::string> clips;
    for (const std::string& name : names)
        clips.push_back(MakeClip(suite / (name + ".flv"), {.seconds = 1}));
    CRegistryKey(kTarnwickKey).WriteDword("Version", 8);
    CRegistryKey(kTarnwickKey).WriteString("Profile", "compact");
    ChildProcess converter(WithList(clips));
    const auto convert = [this](const std::string& lastOutput) {
        desktop->Click("Start");
        Await("the batch", [&] { return platform::IsFile(Output(lastOutput)) && desktop->Count("Completed") == 3; });
    };

    convert("three.wmv");
    desktop->Click("Include Video in output file");
    convert("three.wma");
    desktop->Click("Cancel");
    EXPECT_EQ(converter.Wait(), 0);

    for (const std::string& name : names) {
        const MediaFacts film = Probe(Output(name + ".wmv"));
        ASSERT_TRUE(film.video && film.audio);
        EXPECT_EQ(std::tie(film.video->codec, film.video->width, film.audio->bitRate), std::tuple("wmv2", 320, 64000));
        const MediaFacts sound = Probe(Output(name + ".wma"));
        ASSERT_TRUE(sound.audio && !sound.video);
        EXPECT_EQ(sound.audio->codec, "wmav2");
    }
}

TEST_F(ProgramTest, EveryWayOutOfAConversionEndsTheFileAndSavesTheList)
{
    const std::string clip = MakeLongClip(suite / "a.flv");
    const std::function<void(ChildProcess&)> waysOut[] = {
        [this](ChildProcess&) { desktop->CloseWindow("Tarnwick"); },
        [](ChildProcess& converter) { converter.Signal(SIGTERM); },
        [this](ChildProcess&) { desktop.reset(); },
    };
    for (const auto& leave : waysOut) {
        platform::RemoveFile(suite / "Tarnwick.ini");
        ChildProcess converter(WithList({clip}));
        desktop->Click("Start");
        AwaitProgress();
        leave(converter);

        EXPECT_EQ(converter.Wait(), desktop ? 0 : 1) << converter.Output();
        EXPECT_EQ(DecodingErrors(Output("a.wmv")), "");
        EXPECT_THAT(platform::ReadFile(suite / "Tarnwick.ini").value_or(""), testing::HasSubstr(clip));
    }
}

TEST_F(ProgramTest, OnlyAStartWithoutAListIsExclusiveAndShowsTheSavedOne)
{
    const std::string saved = suite / "saved.flv";
    WriteFile(saved, "FLV");
    WriteFile(suite / "Tarnwick.ini", "[FLV Count]\nnCount=1\n[FLV 0]\nInputFilePath=" + saved);
    ChildProcess first({program, "/my-clip.flv"});
    desktop->Find(saved);
    EXPECT_TRUE(platform::IsFolder(Output("")));

    ChildProcess second({program});
    desktop->Find(strings::kAlreadyRunning);
    desktop->Click("OK");
    EXPECT_EQ(second.Wait(), EXIT_FAILURE);

    const ChildProcess withList(WithList({"/given.flv"}));
    desktop->Find("/given.flv");
    EXPECT_EQ(desktop->Count(saved), 1);
    EXPECT_TRUE(first.IsRunning());
}

} // namespace
