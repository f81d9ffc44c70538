#include "platform/media/FilterGraph.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace platform {

namespace {

constexpr std::chrono::seconds kCueTime(5);
constexpr GstClockTime kErrorCheckInterval = 10 * GST_MSECOND;
// Beyond the time stamps of any file, and well within the range of a clock time.
constexpr double kLatestPosition = 1e9;

double ToSeconds(GstClockTime time)
{
    return static_cast<double>(time) / GST_SECOND;
}

RunResult FailureOf(GstMessage* message)
{
    GError* parsed = nullptr;
    gst_message_parse_error(message, &parsed, nullptr);
    const Handle<GError, g_error_free> error(parsed);
    return {.failed = true, .errorDomain = error->domain, .errorCode = error->code};
}

} // namespace

FilterGraph::FilterGraph(RunResultHandler handler)
    : m_handler(std::move(handler)), m_pipeline(Adopt(gst_pipeline_new(nullptr)))
{
    const auto onMessage = [](GstBus*, GstMessage* message, gpointer self) {
        static_cast<FilterGraph*>(self)->OnMessage(message);
        gst_message_unref(message);
        return GST_BUS_DROP;
    };
    gst_bus_set_sync_handler(GST_ELEMENT_BUS(m_pipeline.get()), onMessage, this, nullptr);
}

FilterGraph::~FilterGraph()
{
    RemoveSource();
    // A thread of GStreamer's pool may hold on to the pipeline a little longer.
    gst_bus_set_sync_handler(GST_ELEMENT_BUS(m_pipeline.get()), nullptr, nullptr, nullptr);
}

bool FilterGraph::AddFilter(GstElement* filter, const char* name)
{
    return filter && gst_element_set_name(filter, name) && gst_bin_add(GST_BIN(m_pipeline.get()), filter);
}

bool FilterGraph::AddSource(std::unique_ptr<FileSource> source, const char* name)
{
    if (!source || !AddFilter(source->Element(), name))
        return false;
    m_source = std::move(source);
    return true;
}

Filter FilterGraph::FindFilterByName(const char* name) const
{
    return FindInChain(m_pipeline.get(), name);
}

void FilterGraph::RemoveSource()
{
    FinishSeek();
    m_cued = false;
    gst_element_set_state(m_pipeline.get(), GST_STATE_NULL);
    if (m_source) {
        gst_element_set_state(Source(), GST_STATE_NULL);
        RemoveDownstream(Source());
        gst_bin_remove(GST_BIN(m_pipeline.get()), Source());
        m_source.reset();
    }
    m_failed = false;
}

void FilterGraph::RemoveDownstream(GstElement* filter)
{
    for (int n = 1; const Pin output = GetPin(GST_PAD_SRC, filter, n); ++n) {
        const Pin input(gst_pad_get_peer(output.get()));
        if (!input)
            continue;
        const Filter next(gst_pad_get_parent_element(input.get()));
        RemoveDownstream(next.get());
        gst_bin_remove(GST_BIN(m_pipeline.get()), next.get());
    }
}

bool FilterGraph::Cue()
{
    // The source is paused already, and would lose its pins if it went through the earlier states with the others.
    gst_element_set_locked_state(Source(), TRUE);
    const GstStateChangeReturn result = gst_element_set_state(m_pipeline.get(), GST_STATE_PAUSED);
    gst_element_set_locked_state(Source(), FALSE);
    if (result == GST_STATE_CHANGE_FAILURE)
        return false;
    m_source->ReleaseSamples();
    // Set before the test below, so that an error in between is not lost to both.
    m_cued = AwaitFirstSamples();
    return m_cued && !m_failed;
}

bool FilterGraph::AwaitFirstSamples() const
{
    const auto deadline = std::chrono::steady_clock::now() + kCueTime;
    GstStateChangeReturn result = GST_STATE_CHANGE_ASYNC;
    while (result == GST_STATE_CHANGE_ASYNC && !m_failed && std::chrono::steady_clock::now() < deadline)
        result = gst_element_get_state(m_pipeline.get(), nullptr, nullptr, kErrorCheckInterval);
    return result == GST_STATE_CHANGE_SUCCESS;
}

// A splitter that must index the file first completes the seek on its own thread. Another seek, or a stop, in the
// midst of that can be lost or can hang.
bool FilterGraph::FinishSeek()
{
    m_seeking = m_seeking && !AwaitFirstSamples();
    return !m_seeking;
}

bool FilterGraph::Run()
{
    return gst_element_set_state(m_pipeline.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

void FilterGraph::Pause()
{
    if (m_cued)
        gst_element_set_state(m_pipeline.get(), GST_STATE_PAUSED);
}

bool FilterGraph::Seek(double seconds, double rate)
{
    if (!m_cued || std::isnan(seconds) || rate <= 0 || !FinishSeek())
        return false;
    seconds = std::clamp(seconds, 0.0, kLatestPosition);
    const auto target = static_cast<gint64>(seconds * GST_SECOND) + m_source->Origin();
    m_source->SetSeekTarget(target);
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    if (!gst_element_seek(m_pipeline.get(), rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, target, GST_SEEK_TYPE_NONE,
                          0))
        return false;
    m_seeking = true;
    m_rate = rate;
    m_seekTarget = seconds;
    return true;
}

std::optional<double> FilterGraph::Duration() const
{
    const auto duration = m_source ? m_source->Duration() : std::nullopt;
    return duration ? std::optional(ToSeconds(*duration)) : std::nullopt;
}

std::optional<double> FilterGraph::Position() const
{
    if (!m_cued)
        return std::nullopt;
    // While a seek is under way the renderers have no position, and the splitters one before the target.
    gint64 position = 0;
    if (!gst_element_query_position(m_pipeline.get(), GST_FORMAT_TIME, &position) || position < 0)
        return m_seekTarget;
    return std::max(ToSeconds(position) - ToSeconds(m_source->Origin()), m_seekTarget);
}

void FilterGraph::OnMessage(GstMessage* message)
{
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        if (!m_failed.exchange(true) && m_cued)
            m_handler(FailureOf(message));
    } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS && !m_failed) {
        m_handler({});
    }
}

} // namespace platform
