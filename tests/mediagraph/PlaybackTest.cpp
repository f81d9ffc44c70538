#include "platform/core/Files.h"
#include "tests/mediagraph/FlvTags.h"
#include "tests/mediagraph/Graphs.h"
#include "tests/support/Clips.h"
#include "tests/support/Nginx.h"
#include "tests/support/SoundServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <csignal>

#include <chrono>
#include <random>

namespace {

using namespace support;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The frame on show, with the top row first.
std::string Snapshot(CMediaGraph& graph, BitmapInfoHeader& header)
{
    std::size_t size = 0;
    EXPECT_TRUE(graph.GetCurrentImage(nullptr, &size, nullptr));
    std::string bitmap(size, '\0');
    EXPECT_TRUE(graph.GetCurrentImage(reinterpret_cast<std::uint8_t*>(bitmap.data()), &size, &header));
    std::string pixels;
    for (std::size_t row = header.biHeight, rowSize = header.biWidth * 4; row-- > 0;)
        pixels += bitmap.substr(row * rowSize, rowSize);
    return pixels;
}

double MeanDifference(std::string_view a, std::string_view b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b.at(i)));
    return sum / a.size();
}

class PlaybackTest : public testing::Test {
protected:
    std::string Make(const Clip& clip = {}) const { return MakeClip(m_folder / "a clip é.flv", clip); }

    void ExpectVp6Plays() const
    {
        std::string magenta;
        for (int i = 0; i < kVp6Width * kVp6Height; ++i)
            magenta.append("\xff\x00\xff\xff", 4);
        for (const auto& [alpha, metadata, command] : {std::tuple(false, true, false),
                                                       {true, true, false},
                                                       {false, false, false},
                                                       {false, false, true},
                                                       {true, true, true}}) {
            SCOPED_TRACE(std::string(alpha ? "VP6 with alpha" : "VP6") + (metadata ? "" : " without metadata") +
                         (command ? " after a command frame" : ""));
            const MediaGraphPtr graph = OpenPlayback(MakeVp6Clip(m_folder / "vp6.flv", alpha, metadata, command));
            ASSERT_TRUE(graph);
            EXPECT_EQ(RunToEnd(*graph), EC_COMPLETE);
            BitmapInfoHeader header;
            const std::string pixels = Snapshot(*graph, header);
            ASSERT_EQ(QSize(header.biWidth, header.biHeight), QSize(kVp6Width, kVp6Height));
            EXPECT_LT(MeanDifference(pixels, magenta), 1);
        }
    }

    TempFolder m_folder;
};

const Clip kCodecs[] = {
    {.videoCodec = "flv", .audioCodec = "libmp3lame"},
    {.videoCodec = "libx264", .audioCodec = "aac", .sampleRate = 48000},
    {.videoCodec = "flashsv", .audioCodec = "adpcm_swf", .sampleRate = 22050},
    {.audioCodec = "nellymoser", .sampleRate = 22050, .channels = 1},
    {.audioCodec = "libspeex", .sampleRate = 16000, .channels = 1},
    {.audioCodec = "pcm_s16le"},
    {.audioCodec = "pcm_alaw", .sampleRate = 8000, .channels = 1},
};

class CodecTest : public PlaybackTest, public testing::WithParamInterface<Clip> {};
INSTANTIATE_TEST_SUITE_P(, CodecTest, testing::ValuesIn(kCodecs),
                         [](const auto& row) { return row.param.videoCodec + "_" + row.param.audioCodec; });

TEST_P(CodecTest, PlaysPictureAndTone)
{
    const SoundServer server;
    const std::string clip = Make(GetParam());
    const MediaGraphPtr graph = OpenPlayback(clip);
    ASSERT_TRUE(graph);
    EXPECT_NEAR(graph->GetDuration().value(), 2, 0.2);
    EXPECT_EQ(RunToEnd(*graph), EC_COMPLETE);
    EXPECT_TRUE(WaitUntil([&] { return server.SecondsOfTone(440) > 0.5; }));
    BitmapInfoHeader header;
    EXPECT_LT(MeanDifference(Snapshot(*graph, header), DecodeFrame(clip, 1.95)), 10);
}

TEST_F(PlaybackTest, KeepsTimeWithoutASoundServer)
{
    const MediaGraphPtr graph = OpenPlayback(Make({.videoCodec = "", .seconds = 1}), false);
    ASSERT_TRUE(graph);
    const auto start = Clock::now();
    EXPECT_EQ(RunToEnd(*graph), EC_COMPLETE);
    EXPECT_GT(SecondsSince(start), 0.9);
}

// A sound server that stops answering, or has nothing to play on, costs the caller no more than a moment.
TEST_F(PlaybackTest, NeverWaitsForTheSoundServer)
{
    SoundServer server;
    const std::string clip = Make({.seconds = 30});
    const MediaGraphPtr playing = OpenPlayback(clip);
    ASSERT_TRUE(playing && playing->Run());
    ASSERT_TRUE(WaitUntil([&] { return playing->GetCurrentPosition() > 0.3; }));

    server.Daemon().Signal(SIGSTOP);
    auto start = Clock::now();
    const MediaGraphPtr next = OpenPlayback(Make({.seconds = 1}));
    ASSERT_TRUE(next);
    EXPECT_LT(SecondsSince(start), 2) << "opening";
    start = Clock::now();
    EXPECT_TRUE(playing->Pause() && playing->Run() && playing->SetCurrentPosition(20) && playing->Stop());
    playing->Close();
    EXPECT_LT(SecondsSince(start), 1) << "driving and closing";
    start = Clock::now();
    EXPECT_EQ(RunToEnd(*next), EC_COMPLETE);
    EXPECT_NEAR(SecondsSince(start), 1, 0.5) << "it plays in silence, in time";
    server.Daemon().Signal(SIGCONT);
}

TEST_F(PlaybackTest, PlaysSilentlyWithoutAnOutputDevice)
{
    SoundServer server;
    support::Run({"pactl", "unload-module", "module-null-sink"});
    const MediaGraphPtr graph = OpenPlayback(Make({.seconds = 1}));
    ASSERT_TRUE(graph);
    const auto start = Clock::now();
    EXPECT_EQ(RunToEnd(*graph), EC_COMPLETE);
    EXPECT_GT(SecondsSince(start), 0.9);
}

TEST_F(PlaybackTest, OperationsFollowTheState)
{
    const MediaGraphPtr graph = CreateMediaGraph();
    QWidget host;
    std::size_t size = 0;
    EXPECT_FALSE(graph->Run() || graph->Pause() || graph->SetRate(2) || graph->SetOwnerWindow(&host) ||
                 graph->SetNotifyWindow({}, WM_MEDIAGRAPH_EVENT) || graph->GetDuration() ||
                 graph->GetCurrentPosition() || graph->SetCurrentPosition(1) || graph->GetVideoWindowSize());
    EXPECT_TRUE(graph->Stop());
    EXPECT_EQ(graph->GetState(), GraphState::Unopened);

    ASSERT_TRUE(graph->OpenForPlayback(Make({.seconds = 30}), true));
    EXPECT_FALSE(graph->Pause() || graph->GetEvent() || graph->GetCurrentImage(nullptr, &size, nullptr));
    EXPECT_EQ(graph->GetState(), GraphState::Stopped);

    ASSERT_TRUE(graph->Run());
    EXPECT_FALSE(graph->SetMessageDrain(&host));
    ASSERT_TRUE(WaitUntil([&] { return graph->GetCurrentPosition() > 0.1; }));

    ASSERT_TRUE(graph->Pause());
    EXPECT_EQ(graph->GetState(), GraphState::Paused);
    EXPECT_FALSE(graph->Pause() || graph->GetCurrentImage(nullptr, &size, nullptr));
    const double paused = graph->GetCurrentPosition().value();
    EXPECT_FALSE(WaitUntil([&] { return graph->GetCurrentPosition() > paused + 0.1; }, 300ms));

    ASSERT_TRUE(graph->Run());
    EXPECT_TRUE(WaitUntil([&] { return graph->GetCurrentPosition() > paused + 0.1; }));
    graph->Close();
    EXPECT_EQ(graph->GetState(), GraphState::Running);
    EXPECT_FALSE(graph->Run() || graph->Pause() || graph->GetCurrentImage(nullptr, &size, nullptr));
}

TEST_F(PlaybackTest, SeeksBetweenKeyFramesAndKeepsTheRate)
{
    const SoundServer server;
    const std::string clip = Make({.seconds = 60, .options = {"-g", "1000", "-sc_threshold", "1000000000"}});
    const MediaGraphPtr graph = OpenPlayback(clip);
    ASSERT_TRUE(graph && graph->Run() && graph->SetRate(2) && graph->SetCurrentPosition(40));
    ASSERT_TRUE(WaitUntil([&] { return graph->GetCurrentPosition() > 40.2; }, 15s)) << "it resumed at the key frame";

    // At the normal rate no load on the machine can make the position outrun the clock.
    const auto start = Clock::now();
    const double from = graph->GetCurrentPosition().value();
    EXPECT_TRUE(WaitUntil([&] { return *graph->GetCurrentPosition() - from > SecondsSince(start) + 1; }));
    EXPECT_TRUE(WaitUntil([&] { return server.SecondsOfTone(440) > 0.3; })) << "the pitch changed";

    ASSERT_TRUE(graph->SetCurrentPosition(5));
    EXPECT_LT(graph->GetCurrentPosition().value(), 20);
}

TEST_F(PlaybackTest, SurvivesABurstOfSeeksAndEndsAfterOnePastTheEnd)
{
    const std::string clip = Make({.videoCodec = "libx264", .audioCodec = "aac", .seconds = 60});
    const MediaGraphPtr graph = OpenPlayback(clip);
    ASSERT_TRUE(graph && graph->Run());
    GraphListener listener(*graph);
    std::mt19937 random(1);
    for (int i = 0; i < 60; ++i) {
        EXPECT_TRUE(i % 7 == 0 ? graph->SetRate(1 + i % 2) : graph->SetCurrentPosition(random() % 40));
        EXPECT_FALSE(WaitUntil([&] { return !listener.Events().empty(); }, std::chrono::milliseconds(random() % 5)));
    }
    EXPECT_TRUE(graph->SetCurrentPosition(1000));
    EXPECT_EQ(listener.AwaitEnd(), EC_COMPLETE);

    // Each of these is ended while its splitters still index the file.
    for (int i = 0; i < 10; ++i) {
        const MediaGraphPtr brief = OpenPlayback(clip);
        EXPECT_TRUE(brief && brief->Run() && brief->SetCurrentPosition(50));
    }
}

TEST_F(PlaybackTest, TheLastSeekCountsAndNoneHoldsUpTheCaller)
{
    // Without an index, the first seek in a long file reads through it.
    constexpr double kHour = 3600;
    const MediaGraphPtr graph =
        OpenPlayback(Make({.audioCodec = "", .width = 32, .height = 24, .seconds = 4 * kHour, .frameRate = 1}));
    ASSERT_TRUE(graph && graph->Run());
    auto start = Clock::now();
    EXPECT_TRUE(graph->SetCurrentPosition(2 * kHour) && graph->SetCurrentPosition(kHour) &&
                graph->SetCurrentPosition(3 * kHour));
    EXPECT_NEAR(graph->GetCurrentPosition().value(), 3 * kHour, 1);
    EXPECT_LT(SecondsSince(start), 0.5);
    ASSERT_TRUE(WaitUntil([&] { return graph->GetCurrentPosition() > 3 * kHour + 1; }));
    EXPECT_LT(graph->GetCurrentPosition().value(), 3 * kHour + 30);

    start = Clock::now();
    EXPECT_TRUE(graph->SetCurrentPosition(kHour / 2) && graph->Stop());
    graph->Close();
    EXPECT_LT(SecondsSince(start), 1);
}

TEST_F(PlaybackTest, SnapshotMatchesTheDecodedFrame)
{
    const Clip clips[] = {
        {.width = 175, .height = 99},
        {.width = 1280, .height = 720},
        {.videoCodec = "flashsv", .width = 90, .height = 50},
        {.videoCodec = "libx264", .width = 1280, .height = 720},
        {.videoCodec = "libx264", .options = {"-colorspace", "bt709"}},
        {.videoCodec = "libx264", .options = {"-pix_fmt", "yuvj420p"}},
    };
    for (Clip clip : clips) {
        SCOPED_TRACE(clip.videoCodec + " " + std::to_string(clip.width) + testing::PrintToString(clip.options));
        clip.picture = "testsrc";
        clip.seconds = clip.frameRate = 1;
        const std::string path = Make(clip);
        const MediaGraphPtr graph = OpenPlayback(path);
        ASSERT_TRUE(graph && graph->Run());
        BitmapInfoHeader header;
        const std::string pixels = Snapshot(*graph, header);
        EXPECT_THAT(header, testing::FieldsAre(40, clip.width, clip.height, 1, 32, BI_RGB, pixels.size(), 0, 0, 0, 0));
        EXPECT_LT(MeanDifference(pixels, DecodeFrame(path)), 1);

        std::vector<std::uint8_t> buffer(pixels.size());
        std::size_t capacity = buffer.size();
        EXPECT_TRUE(graph->GetCurrentImage(buffer.data(), &capacity, nullptr));
        EXPECT_FALSE(graph->GetCurrentImage(buffer.data(), &--capacity, &header));
    }
}

TEST_F(PlaybackTest, FrameCaptureNeedsVideoAndMustBeAskedFor)
{
    EXPECT_FALSE(OpenPlayback(Make({.videoCodec = ""})));
    const MediaGraphPtr graph = OpenPlayback(Make({.audioCodec = ""}), false);
    ASSERT_TRUE(graph && graph->Run());
    std::size_t size = 0;
    EXPECT_FALSE(graph->GetCurrentImage(nullptr, &size, nullptr));
}

TEST_F(PlaybackTest, ShowsVp6CroppedAndOpaque)
{
    ExpectVp6Plays();
}

TEST_F(PlaybackTest, FallsBackOnItsOwnDecoders)
{
    // Read when GStreamer starts, which is here, since every test runs in a process of its own.
    setenv("GST_PLUGIN_FEATURE_RANK", "avdec_flv:NONE,avdec_vp6f:NONE,avdec_vp6a:NONE", 1);
    const MediaGraphPtr graph = OpenPlayback(Make({.seconds = 0.3}));
    unsetenv("GST_PLUGIN_FEATURE_RANK");
    ASSERT_TRUE(graph);
    EXPECT_EQ(RunToEnd(*graph), EC_COMPLETE);
    ExpectVp6Plays();
}

TEST_F(PlaybackTest, RefusesWhatItCannotPlay)
{
    // A play list would have what it names fetched, were it given a splitter. The newer splitter of play lists fetches
    // nothing outside GStreamer's own players, so the older one, which does, ranks first here. Ranks are read when
    // GStreamer starts, which is in this test, since every test runs in a process of its own.
    setenv("GST_PLUGIN_FEATURE_RANK", "hlsdemux2:NONE", 1);
    const std::string clip = platform::ReadFile(Make()).value();
    const Nginx server;
    server.Serve("/a.ts", clip);
    const std::string longest =
        m_folder / (std::string(kMaxMediaPath - m_folder.Path().size() - 20, 'd') + "/" + std::string(19, 'f'));
    const std::pair<std::string, std::string> files[] = {
        {m_folder / "empty", ""},
        {m_folder / "header", clip.substr(0, 13)},
        {m_folder / "random", RandomBytes(100000)},
        {m_folder / "random after header", clip.substr(0, 13) + RandomBytes(100000)},
        {m_folder / "play list", "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + server.Url("/a.ts") + "\n"},
        {longest + "x", clip},
    };
    for (const auto& [path, content] : files) {
        WriteFile(path, content);
        EXPECT_FALSE(OpenPlayback(path, false)) << path;
    }
    ASSERT_EQ(mkfifo((m_folder / "pipe").c_str(), S_IRWXU), 0);
    for (const std::string& path : {m_folder / "pipe", m_folder / "missing", m_folder.Path(), std::string()})
        EXPECT_FALSE(OpenPlayback(path, false)) << path;

    EXPECT_EQ(server.AccessLog(), "");

    WriteFile(longest, clip);
    EXPECT_TRUE(OpenPlayback(longest));
}

TEST_F(PlaybackTest, FlawedFilesPlayToTheirEnd)
{
    const SoundServer server;
    const std::string clip = Make({.seconds = 12});
    WriteFile(m_folder / "cut", platform::ReadFile(clip)->substr(0, platform::GetFileStatus(clip)->size / 3));
    std::vector<std::string> paths = {m_folder / "cut"};
    for (const Flaw& flaw : HarmlessFlaws())
        paths.push_back(EditFlv(clip, m_folder / flaw.name, flaw.edit));

    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const MediaGraphPtr graph = OpenPlayback(path);
        ASSERT_TRUE(graph && graph->Run());
        EXPECT_LT(graph->GetDuration().value(), 12.2);
        ASSERT_TRUE(WaitUntil([&] { return graph->GetCurrentPosition() > 0.05; }));
        ASSERT_TRUE(graph->SetCurrentPosition(2.5) && graph->SetRate(16));
        EXPECT_EQ(RunToEnd(*graph), EC_COMPLETE);
    }
}

// The picture and the position agree on when a flash is shown, also after a seek.
TEST_F(PlaybackTest, FlawedFilesKeepTheirLengthAndStep)
{
    const SoundServer server;
    for (const FlawedClip& flawed : FlawedClips()) {
        SCOPED_TRACE(flawed.name);
        const MediaGraphPtr graph = OpenPlayback(MakeFlawedClip(m_folder / "flawed.flv", flawed));
        ASSERT_TRUE(graph);
        EXPECT_NEAR(graph->GetDuration().value(), flawed.seconds, 0.2);
        BitmapInfoHeader header;
        const auto white = [&] {
            const std::string pixels = Snapshot(*graph, header);
            return MeanDifference(pixels, std::string(pixels.size(), '\0')) > 128;
        };
        // The clip begins with a flash.
        ASSERT_TRUE(graph->Run() && WaitUntil([&] { return graph->GetCurrentPosition() > 0.3 && !white(); }));
        // A decoder that falls behind skips frames, so the first one on show may come from later in the flash.
        ASSERT_TRUE(graph->SetCurrentPosition(1.7) && WaitUntil(white));
        EXPECT_NEAR(graph->GetCurrentPosition().value(), 2.2, 0.28);
    }
}

struct SoundStamps {
    const char* name;
    Clip clip;
    FlvEdit edit;
    // How much longer than the samples the stamps last.
    double drift = 0;
};

const SoundStamps kSoundStamps[] = {
    {"exact", {.seconds = 20}, [](FlvFile&) {}},
    {"MP3 frames 26 ms apart", {.seconds = 20}, SoundStampedEvery(26), kStampedMp3Drift},
    {"off by up to 12 ms", {.seconds = 20}, JitteredSoundStamps(12)},
    {"jumping 74 ms ahead", {.seconds = 20}, SoundJumpsAhead(74)},
    {"drifting", FastClock({.seconds = 20, .toneHertz = 1000}), FastSoundStamps(), kClockDrift - 1},
};

class SoundStampTest : public PlaybackTest, public testing::WithParamInterface<SoundStamps> {};
INSTANTIATE_TEST_SUITE_P(, SoundStampTest, testing::ValuesIn(kSoundStamps), [](const auto& row) {
    std::string name = row.param.name;
    std::ranges::replace_if(
        name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

// Stamps that stray leave the pitch as it was, and only a drift changes it, steadily and by no more.
TEST_P(SoundStampTest, LeaveThePitchUnlessTheyDrift)
{
    const SoundServer server;
    const auto& [name, clip, edit, drift] = GetParam();
    const MediaGraphPtr graph = OpenPlayback(EditFlv(Make(clip), m_folder / "stamped.flv", edit));
    ASSERT_TRUE(graph);
    EXPECT_EQ(RunToEnd(*graph), EC_COMPLETE);
    ASSERT_TRUE(WaitUntil([&] { return server.SecondsOfSound() > clip.seconds - 1; }));
    EXPECT_EQ(PitchFaults(server.PitchEachSecond(), clip.toneHertz, std::abs(drift) + 0.001), "");
}

// Its length is told once the reading meets the restart, and playback goes on to the end of what follows it.
TEST_F(PlaybackTest, ARecordingWhoseClockRestartedPlaysWhole)
{
    const SoundServer server;
    const std::string clip = Make({.seconds = 6});
    const auto restartAt = [](std::uint32_t milliseconds) -> FlvEdit {
        return [milliseconds](FlvFile& file) {
            for (FlvTag& tag : file.tags)
                tag.milliseconds -= tag.milliseconds >= milliseconds ? milliseconds : 0;
        };
    };
    for (const FlvEdit& edit : {RestartedClock(40, 2500), restartAt(3500)}) {
        const MediaGraphPtr graph = OpenPlayback(EditFlv(clip, m_folder / "restarted.flv", edit));
        ASSERT_TRUE(graph);
        const auto start = Clock::now();
        EXPECT_EQ(RunToEnd(*graph), EC_COMPLETE);
        EXPECT_NEAR(SecondsSince(start), 6, 0.5);
        EXPECT_NEAR(graph->GetDuration().value(), 6, 0.2);
    }
}

TEST_F(PlaybackTest, PicturesShownLateLengthenTheFile)
{
    const std::string clip =
        Make({.videoCodec = "libx264", .audioCodec = "aac", .seconds = 6, .options = {"-bf", "0"}});
    EditFlv(clip, clip, ShownLater(500));
    const MediaGraphPtr graph = OpenPlayback(clip);
    ASSERT_TRUE(graph);
    EXPECT_NEAR(graph->GetDuration().value(), 6.5, 0.2);
}

// A setup too short to hold one holds no picture either.
TEST_F(PlaybackTest, AFileOfAShortH264SetupAloneEndsAtOnce)
{
    const std::string tag("\x09\0\0\x02\0\0\0\0\0\0\0\x17\0\0\0\0\x0d", 17);
    WriteFile(m_folder / "setup.flv", platform::ReadFile(Make())->substr(0, 13) + tag);
    const MediaGraphPtr graph = OpenPlayback(m_folder / "setup.flv");
    ASSERT_TRUE(graph && graph->Run());
    EXPECT_EQ(RunToEnd(*graph), EC_COMPLETE);
}

// What follows the last intact tag is passed over, as other bytes after it are.
TEST_F(PlaybackTest, DamageUpToTheEndEndsThePlay)
{
    std::string bytes = platform::ReadFile(Make({.seconds = 10})).value();
    bytes.replace(TagOffsetAt(bytes, 5000) + 20, std::string::npos, RandomBytes(bytes.size()));
    WriteFile(m_folder / "damaged.flv", bytes);
    const MediaGraphPtr graph = OpenPlayback(m_folder / "damaged.flv");
    ASSERT_TRUE(graph);
    EXPECT_NEAR(graph->GetDuration().value(), 5, 0.2);
    ASSERT_TRUE(graph->Run() && graph->SetRate(16));
    EXPECT_EQ(RunToEnd(*graph), EC_COMPLETE);
}

TEST_F(PlaybackTest, NothingIsDeliveredForADestroyedGraph)
{
    int notifications = 0;
    const platform::MessageReceiver window([&](const platform::Message&) { ++notifications; });
    MediaGraphPtr graph = OpenPlayback(Make({.seconds = 0.2}));
    const platform::MessageReceiver earlier([&](const platform::Message&) { ++notifications; });
    ASSERT_TRUE(graph && graph->SetNotifyWindow(earlier.Target(), WM_MEDIAGRAPH_EVENT) && graph->Run());
    ASSERT_TRUE(WaitUntil([&] { return notifications == 1; }));

    // The event still waits, so the new window is notified at once.
    ASSERT_TRUE(graph->SetNotifyWindow(window.Target(), WM_MEDIAGRAPH_EVENT));
    ASSERT_TRUE(WaitUntil([&] { return notifications == 2; }));
    ASSERT_TRUE(graph->SetNotifyWindow(window.Target(), WM_MEDIAGRAPH_EVENT));
    graph.reset();
    EXPECT_FALSE(WaitUntil([&] { return notifications > 2; }, 50ms));
}

TEST(LibraryTest, ExportsOnlyItsFactory)
{
    EXPECT_EQ(support::Run({"nm", "--dynamic", "--defined-only", "--just-symbols", SUITE_FOLDER "libVantrel.so"}),
              "VantrelCreateInstance\n");
}

} // namespace
