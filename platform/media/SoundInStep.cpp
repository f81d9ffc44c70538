#include "platform/media/Filters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace platform {

namespace {

// Stamps that run ahead of their samples, or behind, by less than a gap are taken up by stretching the sound so
// slightly that nobody hears it: the drift, smoothed over a second, sets the stretch, which takes it up in two.
// Rounded stamps only make the stretch waver a little about 1.
constexpr double kSettleSeconds = 1;
constexpr double kCatchUpSeconds = 2;
constexpr double kLargestStretch = 0.015;
constexpr double kGapSeconds = static_cast<double>(kSoundGap) / GST_SECOND;

// Resamples 16-bit interleaved sound by a factor near 1, through straight lines between the samples, which carry on
// from one buffer to the next.
class Stretcher {
public:
    GstPadProbeReturn OnData(GstPadProbeInfo* info)
    {
        if ((info->type & GST_PAD_PROBE_TYPE_BUFFER) == 0) {
            OnEvent(GST_PAD_PROBE_INFO_EVENT(info));
            return GST_PAD_PROBE_OK;
        }
        GstBuffer* input = GST_PAD_PROBE_INFO_BUFFER(info);
        const std::size_t frames = gst_buffer_get_size(input) / sizeof(std::int16_t) / std::max(m_channels, 1);
        if (m_rate <= 0 || m_channels <= 0 || frames == 0)
            return GST_PAD_PROBE_OK;

        const GstClockTime stamp = GST_BUFFER_PTS(input);
        bool restarted = false;
        if (!m_base || (GST_CLOCK_TIME_IS_VALID(stamp) && std::abs(DriftOf(stamp)) > kGapSeconds)) {
            // A gap, or sound that overlaps, is for the gap filler that follows.
            if (!GST_CLOCK_TIME_IS_VALID(stamp))
                return GST_PAD_PROBE_OK;
            Restart(stamp);
            restarted = true;
        }
        const double drift = GST_CLOCK_TIME_IS_VALID(stamp) ? DriftOf(stamp) : m_drift;
        m_drift += (drift - m_drift) * std::min(1.0, static_cast<double>(frames) / m_rate / kSettleSeconds);
        const double stretch = 1 + std::clamp(m_drift / kCatchUpSeconds, -kLargestStretch, kLargestStretch);

        std::vector<std::int16_t> samples(frames * m_channels);
        gst_buffer_extract(input, 0, samples.data(), samples.size() * sizeof(std::int16_t));
        const std::vector<std::int16_t> stretched = Stretch(samples, frames, stretch);
        if (stretched.empty())
            return GST_PAD_PROBE_DROP;

        const std::size_t written = stretched.size() / m_channels;
        GstBuffer* output = gst_buffer_new_allocate(nullptr, stretched.size() * sizeof(std::int16_t), nullptr);
        gst_buffer_fill(output, 0, stretched.data(), stretched.size() * sizeof(std::int16_t));
        GST_BUFFER_PTS(output) = TimeOf(m_written);
        GST_BUFFER_DURATION(output) = TimeOf(m_written + written) - TimeOf(m_written);
        if (restarted || GST_BUFFER_FLAG_IS_SET(input, GST_BUFFER_FLAG_DISCONT))
            GST_BUFFER_FLAG_SET(output, GST_BUFFER_FLAG_DISCONT);
        m_written += written;
        gst_buffer_unref(input);
        info->data = output;
        return GST_PAD_PROBE_OK;
    }

private:
    void OnEvent(GstEvent* event)
    {
        if (GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
            GstCaps* caps = nullptr;
            gst_event_parse_caps(event, &caps);
            const GstStructure* format = gst_caps_get_structure(caps, 0);
            if (!gst_structure_get_int(format, "rate", &m_rate) ||
                !gst_structure_get_int(format, "channels", &m_channels))
                m_rate = m_channels = 0;
            m_base.reset();
        } else if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT || GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) {
            m_base.reset();
        }
    }

    void Restart(GstClockTime stamp)
    {
        m_base = stamp;
        m_written = 0;
        m_drift = 0;
        m_position = 0;
        m_last.clear();
    }

    GstClockTime TimeOf(std::uint64_t frames) const
    {
        return *m_base + gst_util_uint64_scale_int(frames, GST_SECOND, m_rate);
    }

    // In seconds; positive where the stamps are ahead of the sound.
    double DriftOf(GstClockTime stamp) const
    {
        return (static_cast<double>(stamp) - static_cast<double>(TimeOf(m_written))) / GST_SECOND;
    }

    std::vector<std::int16_t> Stretch(const std::vector<std::int16_t>& samples, std::size_t frames, double stretch)
    {
        const auto value = [&](std::ptrdiff_t frame, int channel) -> double {
            return frame < 0 ? m_last[channel] : samples[frame * m_channels + channel];
        };
        std::vector<std::int16_t> stretched;
        stretched.reserve(static_cast<std::size_t>(static_cast<double>(frames) * stretch + 2) * m_channels);
        const double step = 1 / stretch;
        const auto last = static_cast<double>(frames - 1);
        double position = m_position;
        for (; position < last; position += step) {
            const auto frame = static_cast<std::ptrdiff_t>(std::floor(position));
            const double fraction = position - static_cast<double>(frame);
            for (int channel = 0; channel < m_channels; ++channel) {
                const double sample =
                    value(frame, channel) + fraction * (value(frame + 1, channel) - value(frame, channel));
                stretched.push_back(static_cast<std::int16_t>(std::lround(std::clamp<double>(
                    sample, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()))));
            }
        }
        m_position = position - static_cast<double>(frames);
        m_last.assign(samples.end() - m_channels, samples.end());
        return stretched;
    }

    int m_rate = 0;
    int m_channels = 0;
    // The stamp of the first sample since the sound began or last broke off, and the samples given out since.
    std::optional<GstClockTime> m_base;
    std::uint64_t m_written = 0;
    double m_drift = 0;
    // Of the next sample to give out, in samples from the beginning of the next buffer; from -1, which is the last one
    // of the buffer before.
    double m_position = 0;
    std::vector<std::int16_t> m_last;
};

} // namespace

void KeepSoundInStep(GstElement* chain)
{
    const Filter keeper = FindInChain(chain, kSoundInStepName);
    const Pin output = keeper ? GetPin(GST_PAD_SRC, keeper.get(), 1) : nullptr;
    if (!output)
        return;
    const auto onData = [](GstPad*, GstPadProbeInfo* info, gpointer stretcher) {
        return static_cast<Stretcher*>(stretcher)->OnData(info);
    };
    const auto traffic = static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM |
                                                      GST_PAD_PROBE_TYPE_EVENT_FLUSH);
    gst_pad_add_probe(output.get(), traffic, onData, new Stretcher,
                      [](gpointer stretcher) { delete static_cast<Stretcher*>(stretcher); });
}

} // namespace platform
