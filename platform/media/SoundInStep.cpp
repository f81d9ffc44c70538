#include "platform/core/Handle.h"
#include "platform/media/Filters.h"

#include <gst/audio/audio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace platform {

namespace {

// The sound's own samples are its clock: stamps that jitter, or leap once by less than a gap, leave them untouched, and
// the gap filler that follows counts them. Only stamps that drift steadily away from the samples, as a recorder's
// clock does, are followed: at one rate, found over many seconds, through a windowed sinc, which keeps the treble.
//
// How far the stamps are from the samples is taken as the median of each quarter second, in which jitter evens out. A
// drift is the slope of a straight line through up to 30 s of these, since they last leapt by more than they jitter.
// It is taken once 3 s show it surely: far beyond the line's own error, and moving the stamps by more than they stray
// from it, and more than whole milliseconds round them.
constexpr double kGapSeconds = static_cast<double>(kSoundGap) / GST_SECOND;
constexpr double kSpanSeconds = 0.25;
constexpr std::size_t kFewestSpans = 12;
constexpr std::size_t kMostSpans = 120;
constexpr double kLeapSeconds = 0.01;
constexpr double kStandardErrors = 6;
constexpr double kStrayings = 4;
constexpr double kLeastShiftSeconds = 0.002;
// How fast the stretch may change.
constexpr double kChangePerSecond = 0.0009;
// The resampler's rates, whose ratio is 1 + the stretch. At exactly 1 it would only copy, with another delay, so the
// ratio is kept off that.
constexpr int kRateScale = 100000;
constexpr int kLeastStretched = kRateScale + 1;
// Enough of the sound before a drift is found to begin the resampler's filter with.
constexpr std::size_t kHistoryFrames = 256;

using Resampler = Handle<GstAudioResampler, gst_audio_resampler_free>;

// Finds how much longer stamps last than their samples, from how far each buffer's stamp is from its samples' time.
class DriftFinder {
public:
    void Restart()
    {
        m_spanEnds = kSpanSeconds;
        m_offsets.clear();
        m_seconds = 0;
        m_spans.clear();
    }

    // The drift, where the stamps show it surely.
    std::optional<double> Add(double seconds, double offset)
    {
        std::optional<double> drift;
        if (seconds >= m_spanEnds && !m_offsets.empty()) {
            drift = EndSpan();
            m_spanEnds = seconds + kSpanSeconds;
        }
        m_offsets.push_back(offset);
        m_seconds += seconds;
        return drift;
    }

private:
    struct Span {
        double seconds;
        double offset;
    };

    std::optional<double> EndSpan()
    {
        const auto middle = m_offsets.begin() + static_cast<std::ptrdiff_t>(m_offsets.size() / 2);
        std::ranges::nth_element(m_offsets, middle);
        const Span span = {m_seconds / static_cast<double>(m_offsets.size()), *middle};
        m_offsets.clear();
        m_seconds = 0;
        if (!m_spans.empty() && std::abs(span.offset - m_spans.back().offset) > kLeapSeconds)
            m_spans.clear();
        m_spans.push_back(span);
        if (m_spans.size() > kMostSpans)
            m_spans.pop_front();
        return m_spans.size() >= kFewestSpans ? Fit() : std::nullopt;
    }

    // By least squares.
    std::optional<double> Fit() const
    {
        const auto count = static_cast<double>(m_spans.size());
        double seconds = 0;
        double offset = 0;
        for (const Span& span : m_spans) {
            seconds += span.seconds / count;
            offset += span.offset / count;
        }
        double squares = 0;
        double products = 0;
        for (const Span& span : m_spans) {
            squares += (span.seconds - seconds) * (span.seconds - seconds);
            products += (span.seconds - seconds) * (span.offset - offset);
        }
        const double slope = products / squares;
        double residues = 0;
        for (const Span& span : m_spans) {
            const double residue = span.offset - offset - slope * (span.seconds - seconds);
            residues += residue * residue;
        }
        const double straying = std::sqrt(residues / (count - 2));
        const double shift = std::abs(slope) * (m_spans.back().seconds - m_spans.front().seconds);
        if (std::abs(slope) <= kStandardErrors * straying / std::sqrt(squares) ||
            shift <= std::max(kStrayings * straying, kLeastShiftSeconds))
            return std::nullopt;
        return slope;
    }

    // The offsets in the span so far, the sum of their times, and the medians of the spans before.
    double m_spanEnds = kSpanSeconds;
    std::vector<double> m_offsets;
    double m_seconds = 0;
    std::deque<Span> m_spans;
};

class Keeper {
public:
    GstPadProbeReturn OnData(GstPadProbeInfo* info)
    {
        if ((info->type & GST_PAD_PROBE_TYPE_BUFFER) == 0) {
            OnEvent(GST_PAD_PROBE_INFO_EVENT(info));
            return GST_PAD_PROBE_OK;
        }
        GstBuffer* input = GST_PAD_PROBE_INFO_BUFFER(info);
        const GstClockTime stamp = GST_BUFFER_PTS(input);
        const std::size_t frames = m_frameSize > 0 ? gst_buffer_get_size(input) / m_frameSize : 0;
        if (frames == 0 || !GST_CLOCK_TIME_IS_VALID(stamp))
            return GST_PAD_PROBE_OK;
        // A gap, or sound that overlaps, is for the gap filler that follows.
        const bool restarted = !m_origin || std::abs(SecondsFrom(TimeOf(m_written), stamp)) > kGapSeconds;
        if (restarted)
            Restart(stamp);
        const std::optional<double> drift =
            m_drift.Add(static_cast<double>(m_read) / m_rate, SecondsFrom(TimeOf(m_read), stamp));
        if (drift)
            Follow(*drift);
        m_read += frames;
        const bool discontinuous = restarted || GST_BUFFER_FLAG_IS_SET(input, GST_BUFFER_FLAG_DISCONT);
        GstBuffer* output = nullptr;
        if (m_resampler) {
            Approach(static_cast<double>(frames) / m_rate);
            output = Resample(input, frames);
            gst_buffer_unref(input);
        } else {
            Remember(input, frames);
            output = gst_buffer_make_writable(input);
        }
        // Stamped by the samples, so that what follows sees sound that is unbroken but where it breaks off.
        const std::size_t written = gst_buffer_get_size(output) / m_frameSize;
        GST_BUFFER_PTS(output) = TimeOf(m_written);
        GST_BUFFER_DURATION(output) = TimeOf(m_written + written) - TimeOf(m_written);
        if (discontinuous)
            GST_BUFFER_FLAG_SET(output, GST_BUFFER_FLAG_DISCONT);
        m_written += written;
        info->data = output;
        return written > 0 ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
    }

private:
    void OnEvent(GstEvent* event)
    {
        if (GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
            GstCaps* caps = nullptr;
            gst_event_parse_caps(event, &caps);
            const GstStructure* format = gst_caps_get_structure(caps, 0);
            int channels = 0;
            if (!gst_structure_get_int(format, "rate", &m_rate) ||
                !gst_structure_get_int(format, "channels", &channels))
                m_rate = channels = 0;
            m_channels = channels;
            m_frameSize = m_rate > 0 ? m_channels * sizeof(std::int16_t) : 0;
            m_resampler.reset();
            m_origin.reset();
        } else if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT || GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) {
            // What follows a seek goes on at the rate found before it, with nothing of the sound before it.
            if (m_resampler)
                gst_audio_resampler_reset(m_resampler.get());
            m_unwanted = 0;
            m_origin.reset();
        }
    }

    void Restart(GstClockTime stamp)
    {
        m_origin = stamp;
        m_read = m_written = 0;
        m_drift.Restart();
        m_history.clear();
    }

    GstClockTime TimeOf(std::uint64_t frames) const
    {
        return *m_origin + gst_util_uint64_scale_int(frames, GST_SECOND, m_rate);
    }

    // Positive where the stamp is later.
    static double SecondsFrom(GstClockTime time, GstClockTime stamp)
    {
        return (static_cast<double>(stamp) - static_cast<double>(time)) / GST_SECOND;
    }

    void Follow(double drift)
    {
        m_target = drift;
        if (m_resampler)
            return;
        m_stretch = 0;
        m_stretched = kLeastStretched;
        GstStructure* options = gst_structure_new_empty("options");
        gst_audio_resampler_options_set_quality(GST_AUDIO_RESAMPLER_METHOD_KAISER, GST_AUDIO_RESAMPLER_QUALITY_DEFAULT,
                                                kRateScale, m_stretched, options);
        m_resampler.reset(gst_audio_resampler_new(GST_AUDIO_RESAMPLER_METHOD_KAISER,
                                                  GST_AUDIO_RESAMPLER_FLAG_VARIABLE_RATE, GST_AUDIO_FORMAT_S16,
                                                  m_channels, kRateScale, m_stretched, options));
        gst_structure_free(options);
        // The filter begins with the sound that was let through, and what it makes of that is dropped.
        const std::size_t frames = m_history.size() / m_channels;
        const std::size_t made = gst_audio_resampler_get_out_frames(m_resampler.get(), frames);
        std::vector<std::int16_t> dropped(made * m_channels);
        gpointer in[] = {m_history.data()};
        gpointer out[] = {dropped.data()};
        if (frames > 0)
            gst_audio_resampler_resample(m_resampler.get(), in, frames, out, made);
        m_unwanted = frames > made ? frames - made : 0;
        m_history.clear();
    }

    // Takes the stretch towards the drift so slowly that nobody hears it change.
    void Approach(double seconds)
    {
        m_stretch += std::clamp(m_target - m_stretch, -kChangePerSecond * seconds, kChangePerSecond * seconds);
        auto stretched = static_cast<gint>(std::lround(kRateScale * (1 + m_stretch)));
        if (stretched == kRateScale)
            stretched = m_stretch < 0 ? kRateScale - 1 : kLeastStretched;
        if (stretched != m_stretched) {
            m_stretched = stretched;
            gst_audio_resampler_update(m_resampler.get(), kRateScale, m_stretched, nullptr);
        }
    }

    void Remember(GstBuffer* input, std::size_t frames)
    {
        const std::size_t kept = std::min(frames, kHistoryFrames) * m_channels;
        const std::size_t old = std::min(m_history.size(), kHistoryFrames * m_channels - kept);
        m_history.erase(m_history.begin(), m_history.end() - static_cast<std::ptrdiff_t>(old));
        m_history.resize(old + kept);
        gst_buffer_extract(input, gst_buffer_get_size(input) - kept * sizeof(std::int16_t), m_history.data() + old,
                           kept * sizeof(std::int16_t));
    }

    GstBuffer* Resample(GstBuffer* input, std::size_t frames)
    {
        const std::size_t made = gst_audio_resampler_get_out_frames(m_resampler.get(), frames);
        // Room for one frame at least, since the resampler takes in the samples also where it gives out none yet.
        GstBuffer* output = gst_buffer_new_allocate(nullptr, std::max<std::size_t>(made, 1) * m_frameSize, nullptr);
        GstMapInfo from;
        GstMapInfo to;
        gst_buffer_map(input, &from, GST_MAP_READ);
        gst_buffer_map(output, &to, GST_MAP_WRITE);
        gpointer in[] = {from.data};
        gpointer out[] = {to.data};
        gst_audio_resampler_resample(m_resampler.get(), in, frames, out, made);
        gst_buffer_unmap(output, &to);
        gst_buffer_unmap(input, &from);
        const std::size_t unwanted = std::min(m_unwanted, made);
        m_unwanted -= unwanted;
        gst_buffer_resize(output, static_cast<gssize>(unwanted * m_frameSize),
                          static_cast<gssize>((made - unwanted) * m_frameSize));
        return output;
    }

    int m_rate = 0;
    std::size_t m_channels = 0;
    std::size_t m_frameSize = 0;
    // The stamp of the first sample since the sound began or last broke off, and the samples taken and given since.
    std::optional<GstClockTime> m_origin;
    std::uint64_t m_read = 0;
    std::uint64_t m_written = 0;
    DriftFinder m_drift;
    // Until a drift is found, the last samples let through; from then on, the resampler, and how many of the samples
    // that it makes were let through already.
    std::vector<std::int16_t> m_history;
    Resampler m_resampler;
    std::size_t m_unwanted = 0;
    // The drift found last, the stretch that goes towards it, and that as the resampler's rate out of kRateScale.
    double m_target = 0;
    double m_stretch = 0;
    gint m_stretched = kLeastStretched;
};

} // namespace

void KeepSoundInStep(GstElement* chain)
{
    const Filter keeper = FindInChain(chain, kSoundInStepName);
    const Pin output = keeper ? GetPin(GST_PAD_SRC, keeper.get(), 1) : nullptr;
    if (!output)
        return;
    const auto onData = [](GstPad*, GstPadProbeInfo* info, gpointer keeper) {
        return static_cast<Keeper*>(keeper)->OnData(info);
    };
    const auto traffic = static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM |
                                                      GST_PAD_PROBE_TYPE_EVENT_FLUSH);
    gst_pad_add_probe(output.get(), traffic, onData, new Keeper,
                      [](gpointer keeper) { delete static_cast<Keeper*>(keeper); });
}

} // namespace platform
