#include "platform/core/Text.h"
#include "tests/mediagraph/Graphs.h"
#include "tests/support/Clips.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>

#include <map>
#include <set>

namespace {

using namespace support;

TEST(ProfilesTest, ListingNeedsAManagerAndAValidIndex)
{
    const MediaGraphPtr graph = CreateMediaGraph();
    ProfileInfo info;
    EXPECT_FALSE(graph->GetSystemProfileCount(7) || graph->GetSystemProfileInfo(7, 0, &info));
    ASSERT_TRUE(graph->CreateProfileManager());
    EXPECT_EQ(graph->GetSystemProfileCount(9), 0);
    EXPECT_FALSE(graph->GetSystemProfileInfo(7, graph->GetSystemProfileCount(7).value(), &info) ||
                 graph->GetSystemProfileInfo(7, -1, &info) || graph->GetSystemProfileInfo(7, 0, nullptr));
    EXPECT_EQ(info.nNameLength, 0U);

    for (const int version : {0, 5, 6})
        EXPECT_EQ(ListProfiles(version).at(0).description, ListProfiles(7).at(0).description);
    EXPECT_NE(ListProfiles(8).at(0).description, ListProfiles(7).at(0).description);
}

// The converter finds a saved choice by its beginning.
TEST(ProfilesTest, NoNameBeginsAnother)
{
    const std::vector<Profile> profiles = ListProfiles(7);
    for (const Profile& profile : profiles) {
        const auto begins = [&](const Profile& other) { return platform::StartsWithNoCase(other.name, profile.name); };
        EXPECT_EQ(std::ranges::count_if(profiles, begins), 1) << profile.name;
    }
}

class VersionTest : public testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(, VersionTest, testing::Values(4, 7, 8));

TEST_P(VersionTest, EveryProfileEncodesAsItStates)
{
    const std::map<int, std::string> codecs = {{4, "msmpeg4v3"}, {7, "wmv1"}, {8, "wmv2"}};
    const TempFolder folder;
    const std::string clip = MakeClip(folder / "clip.flv");
    std::vector<std::string> outputs;
    std::set<StreamType> kinds;
    for (const Profile& profile : ListProfiles(GetParam())) {
        SCOPED_TRACE(profile.name);
        const ProfileInfo& stated = profile.info;
        kinds.insert(stated.nStreamType);
        const std::string& output = outputs.emplace_back(folder / (profile.name + ".wmv"));
        const MediaGraphPtr graph = OpenConversion(clip, output, profile);
        ASSERT_TRUE(graph);
        ASSERT_EQ(RunToEnd(*graph), EC_COMPLETE);

        const MediaFacts facts = Probe(output);
        EXPECT_EQ(facts.format, "asf");
        EXPECT_NEAR(facts.seconds, 2, 0.2);
        EXPECT_EQ(facts.audio.has_value(), stated.nStreamType != StreamType::Video);
        EXPECT_EQ(facts.video.has_value(), stated.nStreamType != StreamType::Audio);
        const AudioFacts audio = facts.audio.value_or(AudioFacts{});
        const VideoFacts video = facts.video.value_or(VideoFacts{});
        EXPECT_EQ(std::tuple(audio.sampleRate, audio.channels, video.width, video.height),
                  std::tuple(stated.nSamplesPerSec, stated.nChannels, stated.wWidth, stated.wHeight));
        if (facts.audio) {
            EXPECT_EQ(audio.codec, "wmav2");
            EXPECT_THAT(profile.description, testing::HasSubstr(platform::Format(" %ld kbps", audio.bitRate / 1000)));
        }
        if (facts.video) {
            EXPECT_EQ(video.codec, codecs.at(GetParam()));
            EXPECT_NEAR(video.frameRate, 1e7 / stated.fAvgTimePerFrame, 0.01);
        }
    }
    EXPECT_EQ(DecodingErrors(outputs), "");
    EXPECT_THAT(kinds, testing::ElementsAre(StreamType::Audio, StreamType::Video, StreamType::AudioAndVideo));
}

} // namespace
