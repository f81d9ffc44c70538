#include "platform/audio/SoundPlayer.h"

#include "platform/audio/PulseClient.h"
#include "platform/audio/Wave.h"

#include <pulse/stream.h>

#include <memory>
#include <system_error>

namespace platform {
namespace {

pa_sample_spec FormatOf(const Wave& wave)
{
    return {wave.bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE, wave.sampleRate,
            static_cast<std::uint8_t>(wave.channels)};
}

void PlayToEnd(const Wave& wave, const std::stop_token& stop)
{
    PulseClient client;
    if (!client.Connect(stop))
        return;
    const pa_sample_spec format = FormatOf(wave);
    const Handle<pa_stream, pa_stream_unref> owned(pa_stream_new(client.Context(), "Notification", &format, nullptr));
    pa_stream* stream = owned.get();
    if (!stream || pa_stream_connect_playback(stream, nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0)
        return;

    // A stream that has failed ends the wait as well, and then refuses the write.
    const auto canWrite = [stream] {
        return pa_stream_get_state(stream) != PA_STREAM_CREATING && pa_stream_writable_size(stream) > 0;
    };
    for (std::string_view rest = wave.samples; !rest.empty();) {
        if (!client.WaitUntil(canWrite, stop))
            return;
        const std::string_view block = rest.substr(0, pa_stream_writable_size(stream));
        if (pa_stream_write(stream, block.data(), block.size(), nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        rest.remove_prefix(block.size());
    }
    client.Complete(pa_stream_drain(stream, nullptr, nullptr), stop);
}

} // namespace

bool SoundPlayer::Play(std::string wavBytes)
{
    const auto file = std::make_shared<const std::string>(std::move(wavBytes));
    const std::optional<Wave> wave = ParseWave(*file);
    if (!wave)
        return false;
    // Ended first, so that two sounds never overlap.
    m_thread = {};
    try {
        m_thread = std::jthread([file, wave = *wave](const std::stop_token& stop) { PlayToEnd(wave, stop); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

} // namespace platform
