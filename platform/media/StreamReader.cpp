#include "platform/media/StreamReader.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// A leap in time that is longer than this, and lands beyond the end of the file, comes from a damaged time stamp.
constexpr GstClockTimeDiff kLongestLeap = 30 * GST_SECOND;

void ShiftBack(GstClockTime& time, GstClockTimeDiff shift)
{
    if (GST_CLOCK_TIME_IS_VALID(time))
        time = std::max<GstClockTimeDiff>(GST_CLOCK_DIFF(shift, time), 0);
}

} // namespace

StreamReader::StreamReader(MajorType type, std::function<void()> settled) : m_type(type), m_settled(std::move(settled))
{}

bool StreamReader::AddTo(GstBin* bin, const std::string& path, const std::string& splitter)
{
    m_file = CreateFilter("filesrc");
    m_splitter = CreateFilter(splitter.c_str());
    if (!m_file || !m_splitter)
        return false;
    g_object_set(m_file.get(), "location", path.c_str(), nullptr);
    const auto onPinAdded = +[](GstElement*, GstPad* pin, StreamReader* self) { self->OnPinAdded(pin); };
    g_signal_connect(m_splitter.get(), "pad-added", G_CALLBACK(onPinAdded), this);
    if (splitter == kFlvSplitter) {
        Watch<&StreamReader::OnFlvBlock>(GetPin(GST_PAD_SRC, m_file.get(), 1).get(),
                                         GST_PAD_PROBE_TYPE_PULL | GST_PAD_PROBE_TYPE_BUFFER);
    }
    gst_bin_add_many(bin, m_file.get(), m_splitter.get(), nullptr);
    return gst_element_link(m_file.get(), m_splitter.get());
}

void StreamReader::RemoveFrom(GstBin* bin)
{
    for (GstElement* filter : {m_splitter.get(), m_file.get()})
        gst_element_set_state(filter, GST_STATE_NULL);
    gst_bin_remove_many(bin, m_splitter.get(), m_file.get(), nullptr);
}

bool StreamReader::Owns(const GstObject* filter) const
{
    return filter == GST_OBJECT_CAST(m_file.get()) || filter == GST_OBJECT_CAST(m_splitter.get());
}

void StreamReader::ReleaseSamples()
{
    if (HasStream() && m_hold != 0)
        gst_pad_remove_probe(m_pin.get(), std::exchange(m_hold, 0));
}

template <GstPadProbeReturn (StreamReader::*Handler)(GstPadProbeInfo*)>
gulong StreamReader::Watch(GstPad* pin, int traffic)
{
    const auto call = [](GstPad*, GstPadProbeInfo* info, gpointer self) {
        return (static_cast<StreamReader*>(self)->*Handler)(info);
    };
    return gst_pad_add_probe(pin, static_cast<GstPadProbeType>(traffic), call, this, nullptr);
}

void StreamReader::EndSearch(Search result)
{
    Search expected = Search::Running;
    if (m_search.compare_exchange_strong(expected, result))
        m_settled();
}

void StreamReader::OnPinAdded(GstPad* pin)
{
    if (m_pin || !HasMajorType(pin, m_type)) {
        Watch<&StreamReader::OnOtherStream>(pin, GST_PAD_PROBE_TYPE_DATA_DOWNSTREAM);
        return;
    }
    m_mask.SetActive(false);
    m_pin.reset(GST_PAD(gst_object_ref(pin)));
    m_hold = Watch<&StreamReader::OnFirstSample>(pin, GST_PAD_PROBE_TYPE_BLOCK | GST_PAD_PROBE_TYPE_BUFFER);
    Watch<&StreamReader::OnSample>(pin, GST_PAD_PROBE_TYPE_BUFFER);
    Watch<&StreamReader::OnEvent>(pin, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM);
}

GstPadProbeReturn StreamReader::OnFlvBlock(GstPadProbeInfo* info)
{
    GstBuffer* block = GST_PAD_PROBE_INFO_BUFFER(info);
    m_mask.Apply(block, info->offset);
    info->data = block;
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn StreamReader::OnFirstSample(GstPadProbeInfo*)
{
    gint64 duration = 0;
    if (gst_pad_query_duration(m_pin.get(), GST_FORMAT_TIME, &duration) && duration > 0)
        m_statedDuration = duration;
    EndSearch(Search::Found);
    return GST_PAD_PROBE_OK;
}

// Closes the leaps of damaged time stamps, at which a player would stand, and a writer repeat a frame, for hours.
GstPadProbeReturn StreamReader::OnSample(GstPadProbeInfo* info)
{
    GstBuffer* sample = GST_PAD_PROBE_INFO_BUFFER(info);
    const GstClockTime time = GST_BUFFER_DTS_OR_PTS(sample);
    if (!GST_CLOCK_TIME_IS_VALID(time))
        return GST_PAD_PROBE_OK;
    const GstClockTimeDiff leap = GST_CLOCK_DIFF(m_lastTime, time);
    if (leap > kLongestLeap && time > m_statedDuration + kLongestLeap) {
        m_timeShift += leap;
        m_mended = true;
    } else if (leap < -kLongestLeap) {
        m_timeShift = std::max<GstClockTimeDiff>(m_timeShift + leap, 0);
    }
    m_lastTime = time;
    if (m_timeShift != 0) {
        info->data = sample = gst_buffer_make_writable(sample);
        ShiftBack(GST_BUFFER_PTS(sample), m_timeShift);
        ShiftBack(GST_BUFFER_DTS(sample), m_timeShift);
    }
    return GST_PAD_PROBE_OK;
}

void StreamReader::OnSegment(GstPadProbeInfo* info)
{
    const Handle<GstEvent, ReleaseMiniObject> original(GST_PAD_PROBE_INFO_EVENT(info));
    GstSegment segment;
    gst_event_copy_segment(original.get(), &segment);
    if (IsSearching())
        m_origin = segment.time;
    m_lastTime = segment.start;
    m_timeShift = 0;

    // A splitter resumes at the key frame before the target. The decoders drop what precedes the segment.
    if (const GstClockTime target = m_seekTarget; segment.time < target) {
        segment.start = std::min(segment.start + (target - segment.time), segment.stop);
        segment.position = segment.start;
        segment.time = target;
    }
    GstEvent* event = gst_event_new_segment(&segment);
    gst_event_set_seqnum(event, gst_event_get_seqnum(original.get()));
    info->data = event;
}

GstPadProbeReturn StreamReader::OnEvent(GstPadProbeInfo* info)
{
    switch (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info))) {
    case GST_EVENT_SEGMENT:
        OnSegment(info);
        return GST_PAD_PROBE_OK;
    case GST_EVENT_GAP:
        // A splitter declares a gap whenever a stream lags in the file, although its samples are still to come.
        return GST_PAD_PROBE_DROP;
    case GST_EVENT_EOS:
        GiveUp();
        return GST_PAD_PROBE_OK;
    default:
        return GST_PAD_PROBE_OK;
    }
}

GstPadProbeReturn StreamReader::OnOtherStream(GstPadProbeInfo* info)
{
    if (!(info->type & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM)) {
        // Not earlier: the file's first sample sets the zero of time, which both readers must share.
        m_mask.SetActive(!m_pin);
        return GST_PAD_PROBE_DROP;
    }
    if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_EOS)
        GiveUp();
    return GST_PAD_PROBE_OK;
}

} // namespace platform
