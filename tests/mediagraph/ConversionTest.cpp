#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "tests/mediagraph/FlvTags.h"
#include "tests/mediagraph/Graphs.h"
#include "tests/support/Clips.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"

#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

namespace {

using namespace support;

Profile ProfileNamed(std::string_view beginning, std::optional<StreamType> streams = {})
{
    for (Profile profile : ListProfiles(8)) {
        if (profile.name.starts_with(beginning)) {
            profile.info.nStreamType = streams.value_or(profile.info.nStreamType);
            return profile;
        }
    }
    throw std::runtime_error("no such profile");
}

// The first times that ffmpeg's detectors report, or -1.
struct Changes {
    double pictureBegins;
    double soundBegins;
    double silenceBegins;
};

Changes Detect(const std::string& path)
{
    const std::string log = Run({"ffmpeg", "-nostdin", "-nostats", "-copyts", "-i", path, "-vf", "blackdetect=d=0.5",
                                 "-af", "silencedetect=n=-40dB:d=0.3", "-f", "null", "-"});
    const auto first = [&](std::string_view label) {
        const std::size_t found = log.find(label);
        return found == std::string::npos ? -1 : std::stod(log.substr(found + label.size()));
    };
    return {first("black_end:"), first("silence_end:"), first("silence_start:")};
}

// Where the last picture or sound of a file ends. A file may state the length that it was cut to, while the sound's
// encoder, whose frames have a fixed size, filled its last frame up.
double StreamsEnd(const std::string& path)
{
    const MediaFacts facts = Probe(path);
    const std::string frames =
        Run({"ffprobe", "-v", "quiet", "-show_entries", "frame=media_type,best_effort_timestamp_time,nb_samples", "-of",
             "csv=p=0", "file:" + path});
    double end = 0;
    for (const std::string_view line : platform::Split(frames, "\n")) {
        const std::vector<std::string_view> fields = platform::Split(line, ",");
        if (fields.size() < 2)
            continue;
        const double lasts = fields[0] == "audio"
                                 ? std::stod(std::string(fields.at(2))) / facts.audio.value().sampleRate
                                 : 1 / facts.video.value().frameRate;
        end = std::max(end, std::stod(std::string(fields[1])) + lasts);
    }
    return end;
}

// A write that would make a file larger fails with EFBIG while this lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {bytes, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

class ConversionTest : public testing::Test {
protected:
    std::string Make(const Clip& clip = {}) const { return MakeClip(m_folder / "clip.flv", clip); }

    MediaFacts Convert(const std::string& source, const Profile& profile = ProfileNamed("Small video"))
    {
        platform::RemoveFile(m_output);
        const MediaGraphPtr graph = OpenConversion(source, m_output, profile);
        if (!graph || RunToEnd(*graph) != EC_COMPLETE)
            throw std::runtime_error("cannot convert " + source);
        m_results.push_back(m_folder / std::to_string(m_results.size()));
        std::filesystem::copy_file(m_output, m_results.back());
        return Probe(m_output);
    }

    void TearDown() override { EXPECT_EQ(DecodingErrors(m_results), ""); }

    TempFolder m_folder;
    const std::string m_output = m_folder / "out: é.wmv";
    std::vector<std::string> m_results;
};

TEST_F(ConversionTest, ReadsEveryCodec)
{
    const Clip clips[] = {
        {.videoCodec = "libx264", .audioCodec = "aac", .sampleRate = 48000, .channels = 6},
        {.videoCodec = "flashsv", .audioCodec = "adpcm_swf", .width = 91, .height = 53, .sampleRate = 11025},
        {.videoCodec = "flashsv2", .width = 64, .height = 48},
        {.audioCodec = "nellymoser", .frameRate = 60, .sampleRate = 8000, .channels = 1},
        {.audioCodec = "libspeex", .frameRate = 2, .sampleRate = 16000, .channels = 1},
        {.audioCodec = "pcm_u8", .width = 175, .height = 99},
        {.audioCodec = "pcm_mulaw", .sampleRate = 8000, .channels = 1},
    };
    for (const Clip& clip : clips) {
        SCOPED_TRACE(clip.videoCodec + " " + clip.audioCodec);
        const std::string source = Make(clip);
        const MediaFacts facts = Convert(source);
        EXPECT_TRUE(facts.video && facts.audio);
        EXPECT_NEAR(facts.seconds, StreamsEnd(source), 0.2);
        EXPECT_EQ(Detect(m_output).silenceBegins, -1);
    }
}

TEST_F(ConversionTest, ReadsVp6)
{
    for (const auto& [alpha, command] : {std::pair(false, false), {true, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(std::string(alpha ? "with alpha" : "plain") + (command ? " after a command frame" : ""));
        const MediaFacts facts = Convert(MakeVp6Clip(m_folder / "vp6.flv", alpha, true, command));
        ASSERT_TRUE(facts.video && facts.audio);
        EXPECT_NEAR(facts.seconds, 0.4, 0.2);
        const int width = facts.video->width;
        const std::string frame = DecodeFrame(m_output);
        const auto isMagenta = [&](int row) {
            const std::string pixel = frame.substr((row * width + width / 2) * 4, 3);
            return std::uint8_t(pixel[0]) > 240 && std::uint8_t(pixel[1]) < 15 && std::uint8_t(pixel[2]) > 240;
        };
        EXPECT_TRUE(isMagenta(facts.video->height / 2));
        // Cropped to its size, the picture is wider than the frame, and fills its width on black.
        int rows = 0;
        for (int row = 0; row < facts.video->height; ++row)
            rows += isMagenta(row);
        EXPECT_NEAR(rows, width * kVp6Height / kVp6Width, 4);
    }
}

TEST_F(ConversionTest, FlawedFilesKeepBothStreamsAndTheirLength)
{
    const std::string clip = Make({.seconds = 12});
    for (const Flaw& flaw : HarmlessFlaws()) {
        SCOPED_TRACE(flaw.name);
        const MediaFacts facts = Convert(EditFlv(clip, m_folder / "flawed.flv", flaw.edit));
        EXPECT_TRUE(facts.video && facts.audio);
        EXPECT_NEAR(facts.seconds, 12, 0.2);
    }
    std::filesystem::resize_file(clip, std::filesystem::file_size(clip) / 2);
    EXPECT_NEAR(Convert(clip).seconds, 6, 1);
}

TEST_F(ConversionTest, FlawedFilesKeepTheirLengthAndStep)
{
    for (const FlawedClip& flawed : FlawedClips()) {
        SCOPED_TRACE(flawed.name);
        const MediaFacts facts =
            Convert(MakeFlawedClip(m_folder / "flawed.flv", flawed), ProfileNamed("Compact video"));
        EXPECT_TRUE(facts.video && facts.audio);
        EXPECT_NEAR(facts.seconds, flawed.seconds, 0.2);
        const Beats beats = DetectBeats(m_output);
        EXPECT_GE(beats.flashes.size(), 2U);
        EXPECT_LE(WorstStep(beats), 0.08)
            << testing::PrintToString(beats.flashes) << " " << testing::PrintToString(beats.beeps);
    }
}

// A picture that H.264 shows after its decoding time is written where it is shown, the last one too.
TEST_F(ConversionTest, PicturesShownLateAreAllWritten)
{
    const std::string clip =
        Make({.videoCodec = "libx264", .audioCodec = "aac", .seconds = 6, .options = {"-bf", "0"}});
    EditFlv(clip, clip, ShownLater(500));
    // The sound ends at 6 s.
    EXPECT_NEAR(Convert(clip).seconds, 6.5, 0.2);
}

// What follows the last intact tag is passed over, as other bytes after it are, so a batch goes on.
TEST_F(ConversionTest, DamageUpToTheEndEndsTheFile)
{
    std::string bytes = platform::ReadFile(Make({.seconds = 10})).value();
    const std::string random = RandomBytes(bytes.size());
    bytes.replace(TagOffsetAt(bytes, 5000) + 20, std::string::npos, random, 0, bytes.size());
    WriteFile(m_folder / "damaged.flv", bytes);
    EXPECT_NEAR(Convert(m_folder / "damaged.flv").seconds, 5, 0.2);
}

FlvEdit RoundedSoundStamps(std::uint32_t grid)
{
    return [grid](FlvFile& file) {
        for (FlvTag& tag : file.tags) {
            if (tag.kind == FlvTag::Audio)
                tag.milliseconds = (tag.milliseconds + grid / 2) / grid * grid;
        }
    };
}

// A tone of 1 kHz and one of 12 kHz.
Clip WithTreble(Clip clip)
{
    clip.toneHertz = 1000;
    clip.options.insert(clip.options.begin(),
                        {"-af", "aeval=val(0)+0.125*sin(2*PI*12000*t),aformat=channel_layouts=mono"});
    return clip;
}

// Some writers round the times of sound to a frame of the picture, or stamp it unevenly, which must neither break it up
// nor change its pitch. Nor may stamps that run ahead of the samples, as a recorder's clock drifts: such sound is
// stretched a little, at one rate, and keeps its treble. Nor may a broadcast's change of its sound's rate and channels.
TEST_F(ConversionTest, SoundIsUnbrokenByRoundedTimesAndFilledWhereItIsMissing)
{
    const struct {
        const char* name;
        Clip clip;
        FlvEdit stamps;
        // How much longer than the samples the stamps last.
        double drift = 0;
        double silence = 0;
        bool changes = false;
    } cases[] = {
        {"AAC rounded to 100 ms", {.audioCodec = "aac"}, RoundedSoundStamps(100)},
        {"ADPCM rounded to 67 ms",
         {.audioCodec = "adpcm_swf", .sampleRate = 22050, .channels = 1},
         RoundedSoundStamps(67)},
        {"Nellymoser rounded to 100 ms",
         {.audioCodec = "nellymoser", .sampleRate = 22050, .channels = 1},
         RoundedSoundStamps(100)},
        {"a second missing", {.audioCodec = "aac"}, {}, 0, 1},
        {"AAC drifting", FastClock({.audioCodec = "aac", .seconds = 40}), FastSoundStamps(), kClockDrift - 1},
        {"MP3 drifting", FastClock({.seconds = 40}), FastSoundStamps(), kClockDrift - 1},
        {"treble drifting", FastClock(WithTreble({.seconds = 30})), FastSoundStamps(), kClockDrift - 1},
        {"rate and channels change", {.audioCodec = "aac"}, {}, 0, 0, true},
        {"clean MP3", {.seconds = 30}, {}},
        {"MP3 stamped 26 ms apart", {.seconds = 30}, SoundStampedEvery(26), kStampedMp3Drift},
        {"stamps off by up to 12 ms", {.seconds = 30}, JitteredSoundStamps(12)},
        {"stamps jump 74 ms ahead", {.seconds = 30}, SoundJumpsAhead(74)},
    };
    for (auto [name, clip, stamps, drift, silence, changes] : cases) {
        SCOPED_TRACE(name);
        clip.seconds = std::max(clip.seconds, 6.0);
        const std::string original = Make(clip);
        std::vector<FlvTag> later;
        if (changes) {
            Clip other = clip;
            other.sampleRate = 22050;
            other.channels = 1;
            EditFlv(MakeClip(m_folder / "other.flv", other), m_folder / "other.flv",
                    [&](const FlvFile& file) { later = file.tags; });
        }
        const std::string source = EditFlv(original, m_folder / "rounded.flv", [&](FlvFile& file) {
            if (changes) {
                // From 3 s on, the sound is that of the other clip, which begins with its own setup.
                const auto isSound = [](const FlvTag& tag) { return tag.kind == FlvTag::Audio; };
                std::erase_if(file.tags, [&](const FlvTag& tag) { return isSound(tag) && tag.milliseconds >= 3000; });
                for (FlvTag tag : later) {
                    if (isSound(tag) && (tag.milliseconds >= 3000 || tag.body[1] == 0)) {
                        tag.milliseconds = std::max<std::uint32_t>(tag.milliseconds, 3000);
                        file.tags.push_back(tag);
                    }
                }
                std::ranges::stable_sort(file.tags, std::less(), &FlvTag::milliseconds);
            }
            std::erase_if(file.tags, [&](const FlvTag& tag) {
                return silence > 0 && tag.kind == FlvTag::Audio && tag.milliseconds >= 2000 && tag.milliseconds < 3000;
            });
            if (stamps)
                stamps(file);
        });
        const double seconds = Convert(source, ProfileNamed("Compact video")).seconds;
        EXPECT_NEAR(seconds, StreamsEnd(original) * (1 + std::max(drift, 0.0)), 0.2);
        // The encoder's first and last frames are padded with silence.
        const std::string log = support::Run({"ffmpeg", "-nostdin", "-nostats", "-i", m_output, "-af",
                                              "silencedetect=n=-40dB:d=0.005", "-f", "null", "-"});
        double heard = 0;
        double longest = 0;
        for (std::size_t at = log.find("silence_start: "); at != std::string::npos;
             at = log.find("silence_start: ", at + 1)) {
            const double start = std::stod(log.substr(at + 15));
            const std::size_t end = log.find("silence_duration: ", at);
            if (start > 0.1 && start < seconds - 0.5 && end != std::string::npos) {
                heard += std::stod(log.substr(end + 18));
                longest = std::max(longest, std::stod(log.substr(end + 18)));
            }
        }
        EXPECT_NEAR(heard, silence, 0.1);
        if (silence == 0) {
            EXPECT_LE(longest, 0.02);
        }
        if (!changes) {
            constexpr int kRate = 44100;
            EXPECT_EQ(PitchFaults(PitchEachSecond(DecodeSound(m_output, kRate), kRate), clip.toneHertz,
                                  std::abs(drift) + 0.001),
                      "");
        }
        if (clip.toneHertz == 1000) {
            EXPECT_NEAR(TrebleLevel(m_output), TrebleLevel(original), 1);
        }
    }
}

TEST_F(ConversionTest, SoundAndPictureAreInStepAfterTenMinutes)
{
    const std::string clip = Make({.width = 32,
                                   .height = 32,
                                   .seconds = 600,
                                   .frameRate = 24,
                                   .picture = "color=c=white",
                                   .sampleRate = 11025,
                                   .channels = 1,
                                   .options = {"-vf", "drawbox=c=black:t=fill:enable='lt(t,598)'", "-af",
                                               "asetnsamples=64,volume=0:enable='lt(t,598)'"}});
    // Sound that is missing from the file must not pull the rest forward.
    const std::string source = EditFlv(clip, m_folder / "holes.flv", [](FlvFile& file) {
        std::erase_if(file.tags, [](const FlvTag& tag) {
            return tag.kind == FlvTag::Audio && (tag.milliseconds < 7000 || tag.milliseconds / 10000 == 30);
        });
    });
    EXPECT_NEAR(Convert(source).seconds, 600, 0.2);
    const Changes before = Detect(clip);
    const Changes after = Detect(m_output);
    EXPECT_NEAR(after.pictureBegins, 598, 0.2);
    EXPECT_NEAR(after.soundBegins - after.pictureBegins, before.soundBegins - before.pictureBegins, 0.08);
}

TEST_F(ConversionTest, KeepsProportionsAndColours)
{
    const struct {
        Clip clip;
        QRect picture;
    } cases[] = {
        {{.width = 320, .height = 120}, {0, 60, 320, 120}},
        {{.videoCodec = "flashsv", .width = 61, .height = 122}, {100, 0, 120, 240}},
        {{.videoCodec = "libx264", .options = {"-vf", "setsar=2"}}, {0, 60, 320, 120}},
        {{.videoCodec = "libx264", .options = {"-colorspace", "bt709"}}, {0, 0, 320, 240}},
        {{.videoCodec = "libx264", .width = 320, .height = 240, .options = {"-pix_fmt", "yuvj420p"}}, {0, 0, 320, 240}},
    };
    for (auto [clip, picture] : cases) {
        SCOPED_TRACE(clip.videoCodec + testing::PrintToString(clip.options));
        clip.picture = "color=c=0xe03020";
        clip.seconds = 0.2;
        const std::string source = Make(clip);
        Convert(source, ProfileNamed("Compact silent"));
        const std::string colour = DecodeFrame(source);
        const std::string pixels = DecodeFrame(m_output);
        int wrong = 0;
        for (int i = 0; i < 320 * 240 * 4; ++i) {
            const QPoint point(i / 4 % 320, i / 4 / 320);
            const bool inside = picture.adjusted(8, 8, -8, -8).contains(point);
            if (i % 4 != 3 && (inside || !picture.adjusted(-8, -8, 8, 8).contains(point)))
                wrong += std::abs(std::uint8_t(pixels.at(i)) - std::uint8_t(inside ? colour[i % 4] : 0)) > 6;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(ConversionTest, HoldsTheBitRateAndWritesAnIndex)
{
    const Profile profile = ProfileNamed("Small silent");
    Convert(Make({.audioCodec = "", .seconds = 30}), profile);
    const std::string file = platform::ReadFile(m_output).value();
    EXPECT_NEAR(file.size() * 8.0 / 30 / profile.info.dwVideoBitRate, 1, 0.15);
    const std::string simpleIndexId("\x90\x08\x00\x33\xB1\xE5\xCF\x11", 8);
    EXPECT_NE(file.find(simpleIndexId), std::string::npos);
}

TEST_F(ConversionTest, StreamChoiceDecidesWhatIsWritten)
{
    const std::string both = Make({.seconds = 0.5});
    const auto announceBoth = [](FlvFile& file) { file.flags = 5; };
    const std::string sound = EditFlv(MakeClip(m_folder / "a", {.videoCodec = ""}), m_folder / "a", announceBoth);
    const std::string silent = EditFlv(MakeClip(m_folder / "v", {.audioCodec = ""}), m_folder / "v", announceBoth);

    EXPECT_FALSE(Convert(sound).video);
    EXPECT_FALSE(Convert(both, ProfileNamed("Small video", StreamType::Audio)).video);
    EXPECT_FALSE(Convert(both, ProfileNamed("Small video", StreamType::Video)).audio);

    EXPECT_FALSE(OpenConversion(silent, m_output, ProfileNamed("Small video")));
    EXPECT_FALSE(OpenConversion(silent, m_output, ProfileNamed("Speech")));
    EXPECT_FALSE(OpenConversion(sound, m_output, ProfileNamed("Small silent")));
    EXPECT_FALSE(OpenConversion(both, m_output, ProfileNamed("Speech", StreamType::AudioAndVideo)));
    EXPECT_FALSE(OpenConversion(both, m_output, ProfileNamed("Small video", StreamType::Neither)));
}

TEST_F(ConversionTest, RefusalLeavesTheDestinationAlone)
{
    const std::string clip = Make();
    const std::string original = platform::ReadFile(clip).value();
    const Profile profile = ProfileNamed("Small video");
    std::filesystem::create_hard_link(clip, m_folder / "hard");
    std::filesystem::create_symlink(clip, m_folder / "soft");
    for (const std::string& same : {clip, m_folder / "./clip.flv", m_folder / "hard", m_folder / "soft"})
        EXPECT_FALSE(OpenConversion(clip, same, profile)) << same;
    EXPECT_EQ(platform::ReadFile(clip), original);

    WriteFile(m_output, "earlier");
    WriteFile(m_folder / "random", RandomBytes(10000));
    ASSERT_EQ(mkfifo((m_folder / "pipe").c_str(), S_IRWXU), 0);
    for (const char* name : {"random", "pipe", "missing"})
        EXPECT_FALSE(OpenConversion(m_folder / name, m_output, profile)) << name;
    Profile misspelt = profile;
    misspelt.name = platform::ToUpper(profile.name);
    EXPECT_FALSE(OpenConversion(clip, m_output, misspelt));
    EXPECT_FALSE(OpenConversion(clip, m_output + std::string(kMaxMediaPath, 'x'), profile));
    // Only a new file is written: what stands at the output already is no one's to replace.
    std::filesystem::create_symlink(m_folder / "nowhere", m_folder / "dangling");
    for (const char* name : {"out: é.wmv", "pipe", "dangling", "no folder/out.wmv"})
        EXPECT_FALSE(OpenConversion(clip, m_folder / name, profile)->Run()) << name;
    EXPECT_EQ(platform::ReadFile(m_output), "earlier");
    EXPECT_FALSE(platform::IsFile(m_folder / "nowhere"));
}

TEST_F(ConversionTest, WriteErrorAborts)
{
    // The short clip fits into the write buffer, so its error shows only when the file is closed.
    for (const double seconds : {0.2, 30.0}) {
        const std::string clip = Make({.seconds = seconds});
        platform::RemoveFile(m_output);
        // Past this size a write fails as on a full disk.
        const FileSizeLimit full(1024);
        const MediaGraphPtr graph = OpenConversion(clip, m_output, ProfileNamed("Compact video"));
        ASSERT_TRUE(graph);
        EXPECT_EQ(RunToEnd(*graph), EC_ERRORABORT);
        EXPECT_TRUE(graph->Stop());
        EXPECT_FALSE(graph->GetEvent());
    }
}

TEST_F(ConversionTest, StoppedFilePlaysAsFarAsThePosition)
{
    const std::string clip = Make({.width = 32, .height = 32, .seconds = 300, .sampleRate = 11025});
    for (const bool pause : {false, true}) {
        platform::RemoveFile(m_output);
        const MediaGraphPtr graph = OpenConversion(clip, m_output, ProfileNamed("Standard video"));
        ASSERT_TRUE(graph && graph->Run());
        EXPECT_FALSE(graph->SetOwnerWindow(nullptr) || graph->GetVideoWindowSize() || graph->SetCurrentPosition(1));
        EXPECT_NEAR(graph->GetDuration().value(), 300, 0.3);
        if (pause) {
            ASSERT_TRUE(graph->Pause() && graph->Run());
            ASSERT_TRUE(WaitUntil([&] { return graph->GetCurrentPosition() > 3; }));
            ASSERT_TRUE(graph->Pause());
        }
        ASSERT_TRUE(graph->Stop());
        EXPECT_FALSE(graph->GetEvent() || graph->Run());
        EXPECT_EQ(DecodingErrors(m_output), "");
        EXPECT_NEAR(Probe(m_output).seconds, graph->GetCurrentPosition().value(), 0.2);
        EXPECT_LT(graph->GetCurrentPosition().value(), 290);
    }
}

TEST_F(ConversionTest, OtherModesOpenAnEmptyGraph)
{
    const MediaGraphPtr graph = CreateMediaGraph();
    EXPECT_TRUE(graph->OpenForConversion(ConversionMode::Empty, {}, m_output, 7, "", StreamType::Audio));
    EXPECT_EQ(graph->GetState(), GraphState::Stopped);
    EXPECT_TRUE(graph->Run());
    EXPECT_FALSE(platform::IsFile(m_output));
}

} // namespace
