#include "platform/core/Files.h"
#include "tests/support/Clips.h"
#include "tests/support/SoundServer.h"
#include "tests/support/UserSession.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

namespace {

using support::WaitUntil;

TEST(Suite, AClipInTheTrafficIsDownloadedPlayedAndConverted)
{
    const support::Clip clip{.seconds = 3, .toneHertz = 880};
    const support::SoundServer sound;
    support::UserSession session;
    const support::Desktop& desktop = session.desktop;
    session.Settings().WriteBool("Auto Play", true);
    session.Settings().WriteBool("Play Sound", false);
    const std::string served = support::MakeClip(session.server.FilePath("/videos/clip.flv"), clip);
    session.StartKestrune();

    session.Browse(session.server.Url("/videos/clip.flv"));
    ASSERT_TRUE(WaitUntil([&] { return sound.SecondsOfTone(clip.toneHertz) > 1; }));
    EXPECT_TRUE(platform::ReadFile(session.Download("clip.flv")) == platform::ReadFile(served));
    ASSERT_TRUE(WaitUntil([&] { return !desktop.HasWindow("Lumbrel"); }));

    desktop.Click("Downloaded");
    desktop.Click("Convert");
    desktop.FindWindow("Tarnwick");
    desktop.Click("Start");
    desktop.Find("Completed");

    const std::string output = session.suite / "Output Files/clip.wmv";
    const support::MediaFacts facts = support::Probe(output);
    EXPECT_EQ(facts.format, "asf");
    EXPECT_NEAR(facts.seconds, clip.seconds, 0.2);
    EXPECT_EQ(facts.video.value().codec, "wmv1");
    EXPECT_EQ(facts.audio.value().codec, "wmav2");
    EXPECT_EQ(support::DecodingErrors(output), "");
}

} // namespace
