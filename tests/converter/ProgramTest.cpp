#include "engine/helpers/FileList.h"
#include "engine/helpers/RegistryKey.h"
#include "platform/core/Files.h"
#include "resources/converter/Strings.h"
#include "tests/converter/LongClip.h"
#include "tests/support/Desktop.h"
#include "tests/support/ExfatFolder.h"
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

// No conversion replaces a file that it did not write: the row gets a path of its own, and shows it.
TEST_F(ProgramTest, AFileAtAnOutputSurvivesEveryWayToIt)
{
    const std::string videos = suite / "Videos/";
    CRegistryKey(kTarnwickKey).WriteString("Output files", videos);
    WriteFile(videos + "short3.wmv", "short3");
    WriteFile(videos + "typed.wmv", "typed");
    for (const char* folder : {"one", "two"})
        platform::CreateFolder(suite / folder);
    const auto convert = [this](int rows) {
        desktop->Click("Start");
        Await("the batch", [&] { return desktop->Count("Completed") == rows; });
    };

    {
        const std::vector<std::string> clips = {MakeClip(suite / "one/clip.flv", {.seconds = 0.5}),
                                                MakeClip(suite / "short3.flv", {.seconds = 0.5}),
                                                MakeClip(suite / "other.flv", {.seconds = 0.5})};
        ChildProcess converter(WithList(clips));
        desktop->Find(videos + "short3 (2).wmv");
        desktop->Click(clips[2]);
        std::vector<Element> fields = desktop->Read();
        std::erase_if(fields, [&](const Element& element) { return element.text != videos + "other.wmv"; });
        const Area field = std::ranges::max(fields, {}, [](const Element& element) { return element.area.y; }).area;
        desktop->ClickAt(field.x + field.width / 2, field.y + field.height / 2);
        desktop->Key("ctrl+a");
        desktop->Type(videos + "typed.wmv");
        desktop->Find(videos + "typed.wmv");

        convert(3);
        EXPECT_EQ(desktop->Count(videos + "typed (2).wmv"), 2);
        desktop->Click("Cancel");
        EXPECT_EQ(converter.Wait(), 0);
    }
    const std::string first = platform::ReadFile(videos + "clip.wmv").value();

    const ChildProcess converter(WithList({MakeClip(suite / "two/clip.flv", {.seconds = 0.5})}));
    desktop->Find(videos + "clip (2).wmv");
    convert(1);

    EXPECT_EQ(platform::ReadFile(videos + "short3.wmv"), "short3");
    EXPECT_EQ(platform::ReadFile(videos + "typed.wmv"), "typed");
    EXPECT_EQ(platform::ReadFile(videos + "clip.wmv"), first);
    for (const char* name : {"clip.wmv", "clip (2).wmv", "short3 (2).wmv", "typed (2).wmv"})
        EXPECT_EQ(DecodingErrors(videos + name), "") << name;
}

TEST_F(ProgramTest, AnOutputFolderThatRefusesCharactersOfTheInputsNameGetsThemReplaced)
{
    const ExfatFolder stick;
    CRegistryKey(kTarnwickKey).WriteString("Output files", stick.Path());
    ChildProcess converter(WithList({MakeClip(suite / "ep1:intro*.flv", {.seconds = 0.5})}));
    desktop->Find(stick / "ep1_intro_.wmv");
    desktop->Click("Start");
    desktop->Find("Completed");
    desktop->Click("Cancel");
    EXPECT_EQ(converter.Wait(), 0);
    EXPECT_EQ(DecodingErrors(stick / "ep1_intro_.wmv"), "");
    ASSERT_TRUE(stick.IsMounted());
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
