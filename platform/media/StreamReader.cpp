#include "platform/media/StreamReader.h"

#include <algorithm>
#include <utility>

namespace platform {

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
    m_pin.reset(GST_PAD(gst_object_ref(pin)));
    m_hold = Watch<&StreamReader::OnFirstSample>(pin, GST_PAD_PROBE_TYPE_BLOCK | GST_PAD_PROBE_TYPE_BUFFER);
    Watch<&StreamReader::OnEvent>(pin, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM);
}

GstPadProbeReturn StreamReader::OnFirstSample(GstPadProbeInfo*)
{
    EndSearch(Search::Found);
    return GST_PAD_PROBE_OK;
}

void StreamReader::OnSegment(GstPadProbeInfo* info)
{
    const Handle<GstEvent, ReleaseMiniObject> original(GST_PAD_PROBE_INFO_EVENT(info));
    GstSegment segment;
    gst_event_copy_segment(original.get(), &segment);
    if (IsSearching())
        m_origin = segment.time;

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
    if (!(info->type & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM))
        return GST_PAD_PROBE_DROP;
    if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_EOS)
        GiveUp();
    return GST_PAD_PROBE_OK;
}

} // namespace platform
