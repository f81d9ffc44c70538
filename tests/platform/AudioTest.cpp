#include "platform/audio/MasterVolume.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/core/Files.h"
#include "tests/support/SoundServer.h"
#include "tests/support/Wait.h"

#include <gmock/gmock.h>

#include <csignal>

// libpulse recycles its packets between threads through a lock-free list, which the thread sanitizer cannot see into.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" [[gnu::visibility("default")]] const char* __tsan_default_suppressions()
{
    return "called_from_lib:libpulsecommon-\n";
}

namespace {

using platform::MasterVolume;
using support::WaitUntil;
using Level = MasterVolume::Level;

std::string Tone(int hertz, double seconds, const std::string& codec = "pcm_s16le")
{
    const support::TempFolder folder;
    support::Run({"ffmpeg", "-f", "lavfi", "-i", "sine=" + std::to_string(hertz), "-t", std::to_string(seconds), "-c:a",
                  codec, folder / "tone.wav"});
    return platform::ReadFile(folder / "tone.wav").value();
}

// Knows only what the change callback has told it.
struct Listener {
    bool Hears(const std::optional<Level>& expected)
    {
        return WaitUntil([&] { return level == expected; });
    }

    std::optional<Level> level;
    MasterVolume mixer{[this] { level = mixer.GetLevel(); }};
};

TEST(MasterVolume, AgreesWithTheServerInBothDirections)
{
    const support::SoundServer server;
    Listener listener;
    ASSERT_TRUE(listener.Hears(Level{MasterVolume::kMaximum, false}));

    for (std::uint32_t volume = 1; volume <= 2000; ++volume) {
        listener.mixer.SetVolume(volume);
        ASSERT_EQ(listener.mixer.GetLevel()->volume, volume);
    }
    listener.mixer.SetVolume(MasterVolume::kMaximum + 1);
    listener.mixer.SetMuted(true);
    EXPECT_TRUE(WaitUntil([&] { return server.Volume() == 2000 && server.IsMuted(); }));
    EXPECT_TRUE(listener.Hears(Level{2000, true}));

    server.SetVolume(90000);
    server.SetMuted(false);
    EXPECT_TRUE(listener.Hears(Level{MasterVolume::kMaximum, false}));
}

TEST(MasterVolume, FollowsTheDefaultOutputAndAServerThatComesBack)
{
    support::SoundServer server;
    server.SetVolume(100);
    Listener listener;
    ASSERT_TRUE(listener.Hears(Level{100, false}));

    support::Run({"pactl", "load-module", "module-null-sink", "sink_name=headphones"});
    support::Run({"pactl", "set-sink-volume", "headphones", "200"});
    support::Run({"pactl", "set-default-sink", "headphones"});
    EXPECT_TRUE(listener.Hears(Level{200, false}));

    server.Daemon().Signal(SIGKILL);
    EXPECT_TRUE(listener.Hears(std::nullopt));
    listener.mixer.SetMuted(true);
    server.Restart();
    EXPECT_TRUE(listener.Hears(Level{MasterVolume::kMaximum, false}));
}

TEST(Audio, NothingWaitsForAServerThatHangs)
{
    support::SoundServer server;
    const std::string tone = Tone(500, 1);
    {
        Listener connected;
        ASSERT_TRUE(connected.Hears(Level{MasterVolume::kMaximum, false}));
        server.Daemon().Signal(SIGSTOP);
        connected.mixer.SetVolume(5);
        EXPECT_EQ(connected.mixer.GetLevel()->volume, 5u);

        const Listener connecting;
        EXPECT_FALSE(connecting.mixer.GetLevel());
        platform::SoundPlayer player;
        EXPECT_TRUE(player.Play(tone));
        EXPECT_TRUE(player.Play(tone));
    }
    server.Daemon().Signal(SIGCONT);
}

TEST(SoundPlayer, PlaysASoundToItsEndUnlessTheNextCutsItOff)
{
    const support::SoundServer server;
    const std::string next = Tone(1500, 0.5, "pcm_u8");
    platform::SoundPlayer player;
    ASSERT_TRUE(player.Play(Tone(500, 100)));
    ASSERT_TRUE(WaitUntil([&] { return server.SecondsOfTone(500) > 0.1; }));
    ASSERT_TRUE(player.Play(next));
    EXPECT_TRUE(WaitUntil([&] { return server.SecondsOfTone(1500) > 0.4; }));
}

TEST(SoundPlayer, TakesOnlyPcmWaveFilesAndNeedsNoServer)
{
    const std::string tone = Tone(500, 0.01);
    const std::size_t firstSampleEnd = tone.find("data") + 10;
    platform::SoundPlayer player;
    for (std::size_t size = 0; size < firstSampleEnd + 4; ++size)
        EXPECT_EQ(player.Play(tone.substr(0, size)), size >= firstSampleEnd) << size;
    EXPECT_FALSE(player.Play(Tone(500, 0.01, "pcm_alaw")));
}

} // namespace
