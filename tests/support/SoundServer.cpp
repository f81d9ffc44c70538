#include "tests/support/SoundServer.h"

#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "tests/support/Clips.h"
#include "tests/support/Wait.h"

#include <complex>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <span>

namespace support {
namespace {

constexpr const char* kServerVariable = "PULSE_SERVER";
constexpr const char* kSink = "@DEFAULT_SINK@";
constexpr int kSampleRate = 8000;
constexpr std::size_t kBlockSamples = 160;
constexpr double kSilencePower = 30.0 * 30.0;

using Block = std::span<const std::int16_t>;

double Power(Block block)
{
    double sum = 0;
    for (const double sample : block)
        sum += sample * sample;
    return sum / kBlockSamples;
}

double PowerAt(Block block, int hertz)
{
    std::complex<double> sum;
    for (std::size_t i = 0; i < block.size(); ++i)
        sum += std::polar(1.0, 2 * std::numbers::pi * hertz * i / kSampleRate) * static_cast<double>(block[i]);
    return 2 * std::norm(sum) / (kBlockSamples * kBlockSamples);
}

double SecondsWhere(Block recording, const std::function<bool(Block)>& holds)
{
    double samples = 0;
    for (; recording.size() >= kBlockSamples; recording = recording.subspan(kBlockSamples)) {
        const Block block = recording.first(kBlockSamples);
        if (Power(block) > kSilencePower && holds(block))
            samples += kBlockSamples;
    }
    return samples / kSampleRate;
}

} // namespace

SoundServer::SoundServer()
{
    setenv(kServerVariable, ("unix:" + m_folder / "socket").c_str(), 1);
    Restart();
}

SoundServer::~SoundServer()
{
    unsetenv(kServerVariable);
}

void SoundServer::Restart()
{
    m_recorder.reset();
    // Without rewinds, because the recording cannot take back what it was given.
    m_daemon.emplace(Command{
        "env", "HOME=" + m_folder.Path(), "PULSE_RUNTIME_PATH=" + m_folder / "run",
        "PULSE_STATE_PATH=" + m_folder / "state", "pulseaudio", "-n", "--daemonize=no", "--use-pid-file=no",
        "--exit-idle-time=-1", "--disable-shm", "--realtime=no", "--load=module-null-sink norewinds=1",
        "--load=module-native-protocol-unix auth-anonymous=1 auth-cookie-enabled=0 socket=" + m_folder / "socket"});
    Await("the sound server", [] { return ChildProcess({"pactl", "get-sink-mute", kSink}).Wait() == 0; });

    platform::RemoveFile(m_folder / "recording");
    m_recorder.emplace(Command{"sh", "-c",
                               platform::Format("exec parec --device=@DEFAULT_MONITOR@ --format=s16ne --channels=1 "
                                                "--rate=%d --latency-msec=30 >%srecording",
                                                kSampleRate, m_folder.Path().c_str())});
    Await("the recorder", [this] { return !Recording().empty(); });
}

std::uint32_t SoundServer::Volume() const
{
    const std::string answer = Run({"pactl", "get-sink-volume", kSink});
    const std::string_view channel = "front-left:";
    return platform::LeadingNumber(answer.substr(answer.find(channel) + channel.size()));
}

void SoundServer::SetVolume(std::uint32_t volume) const
{
    Run({"pactl", "set-sink-volume", kSink, std::to_string(volume)});
}

bool SoundServer::IsMuted() const
{
    return Run({"pactl", "get-sink-mute", kSink}).ends_with("yes\n");
}

void SoundServer::SetMuted(bool muted) const
{
    Run({"pactl", "set-sink-mute", kSink, muted ? "1" : "0"});
}

double SoundServer::SecondsOfSound() const
{
    return SecondsWhere(Recording(), [](Block) { return true; });
}

double SoundServer::SecondsOfTone(int hertz) const
{
    return SecondsWhere(Recording(), [hertz](Block block) { return PowerAt(block, hertz) > Power(block) / 2; });
}

std::vector<double> SoundServer::PitchEachSecond() const
{
    return support::PitchEachSecond(Recording(), kSampleRate);
}

std::vector<std::int16_t> SoundServer::Recording() const
{
    const std::string bytes = platform::ReadFile(m_folder / "recording").value_or("");
    std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
    if (!samples.empty())
        std::memcpy(samples.data(), bytes.data(), std::span(samples).size_bytes());
    return samples;
}

} // namespace support
