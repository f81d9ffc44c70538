#include "platform/media/Track.h"

#include "platform/core/Text.h"

#include <cstdint>
#include <vector>

namespace platform {

namespace {

constexpr float kFullScale = 1 << (AudioFormat::kBitsPerSample - 1);

class AudioTrack : public Track {
public:
    explicit AudioTrack(const AudioFormat& format)
        // In step before the resampler, which would take the stamps' jitter for breaks and lose samples at each.
        : Track(Format("audioconvert dithering=none ! %s ! audioresample ! audio/x-raw, rate=%d, channels=%d",
                       kSoundInStep, format.sampleRate, format.channels),
                AV_CODEC_ID_WMAV2),
          m_format(format)
    {
        if (Input())
            KeepSoundInStep(Input());
    }

private:
    void Configure(AVCodecContext& codec) const override
    {
        codec.sample_fmt = AV_SAMPLE_FMT_FLTP;
        codec.sample_rate = m_format.sampleRate;
        codec.time_base = {1, m_format.sampleRate};
        codec.bit_rate = m_format.bitRate;
        av_channel_layout_default(&codec.ch_layout, m_format.channels);
    }

    void EncodeAll(const std::stop_token& stop) override
    {
        while (const Sample sample = NextSample(stop)) {
            Append(gst_sample_get_buffer(sample.get()));
            if (!EncodeWholeFrames(stop))
                return;
            if (stop.stop_requested())
                break;
        }
        // The encoder gives out a frame's sound only with the next frame.
        if (m_encoded > 0 || !m_pending.empty()) {
            m_pending.resize((m_pending.empty() ? 1 : 2) * FrameValues());
            EncodeWholeFrames(stop);
        }
    }

    std::size_t FrameValues() const { return static_cast<std::size_t>(Codec().frame_size) * m_format.channels; }

    void Append(GstBuffer* buffer)
    {
        const std::size_t kept = m_pending.size();
        const std::size_t added = gst_buffer_get_size(buffer) / sizeof(std::int16_t);
        m_pending.resize(kept + added);
        gst_buffer_extract(buffer, 0, m_pending.data() + kept, added * sizeof(std::int16_t));
    }

    bool EncodeWholeFrames(const std::stop_token& stop)
    {
        auto next = m_pending.begin();
        for (; m_pending.end() - next >= static_cast<std::ptrdiff_t>(FrameValues()); next += FrameValues()) {
            const AvFrame frame = MakeFrame(&*next);
            if (!frame)
                return Fail(AVERROR(ENOMEM));
            if (!Encode(frame.get(), stop))
                return false;
            m_encoded += frame->nb_samples;
        }
        m_pending.erase(m_pending.begin(), next);
        return true;
    }

    AvFrame MakeFrame(const std::int16_t* values) const
    {
        AvFrame frame(av_frame_alloc());
        if (!frame)
            return nullptr;
        frame->format = Codec().sample_fmt;
        frame->nb_samples = Codec().frame_size;
        frame->pts = m_encoded;
        av_channel_layout_default(&frame->ch_layout, m_format.channels);
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            return nullptr;
        for (int channel = 0; channel < m_format.channels; ++channel) {
            auto* plane = reinterpret_cast<float*>(frame->data[channel]);
            for (int i = 0; i < frame->nb_samples; ++i)
                plane[i] = values[i * m_format.channels + channel] / kFullScale;
        }
        return frame;
    }

    const AudioFormat m_format;
    // Interleaved values that do not yet fill a frame.
    std::vector<std::int16_t> m_pending;
    std::int64_t m_encoded = 0;
};

} // namespace

std::unique_ptr<Track> CreateAudioTrack(const AudioFormat& format)
{
    return std::make_unique<AudioTrack>(format);
}

} // namespace platform
