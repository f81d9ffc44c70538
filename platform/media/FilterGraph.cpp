#include "platform/media/FilterGraph.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace platform {

namespace {

constexpr std::chrono::seconds kCueTime(5);
// Stopping a sound graph takes some milliseconds; one whose device hangs would take for ever.
constexpr std::chrono::milliseconds kStopTime(500);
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

struct SeekRequest {
    GstClockTime target = 0;
    double rate = 1;
};

} // namespace

// What the graph's thread shares with the graph, and keeps when the graph is gone before it.
struct FilterGraph::Core {
    explicit Core(RunResultHandler runHandler)
        : handler(std::move(runHandler)), pipeline(Adopt(gst_pipeline_new(nullptr)))
    {}

    void Serve();
    void PerformSeek(const SeekRequest& request);
    // Until the pipeline has reached its state, has failed, is to end, or the time is up.
    bool AwaitSettled(std::chrono::steady_clock::duration limit) const;
    void RemoveSource();
    void OnMessage(GstMessage* message);

    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by the mutex. The handler is emptied when the graph goes.
    RunResultHandler handler;
    std::optional<GstState> state;
    std::optional<SeekRequest> seek;
    bool ended = false;
    bool abandoned = false;

    std::atomic<bool> ending = false;
    std::atomic<bool> cued = false;
    std::atomic<bool> failed = false;
    // From a seek's request until the pipeline has settled after it.
    std::atomic<bool> seeking = false;

    // Only the caller's thread uses these.
    double rate = 1;
    double seekTarget = 0;

    const Filter pipeline;
    std::unique_ptr<FileSource> source;
    CurrentFrame frame;
};

FilterGraph::FilterGraph(RunResultHandler handler) : m_core(new Core(std::move(handler)))
{
    const auto onMessage = [](GstBus*, GstMessage* message, gpointer core) {
        static_cast<Core*>(core)->OnMessage(message);
        gst_message_unref(message);
        return GST_BUS_DROP;
    };
    gst_bus_set_sync_handler(GST_ELEMENT_BUS(m_core->pipeline.get()), onMessage, m_core, nullptr);
    // A sound server's clock can stand still after a seek while the sound plays on, and the picture would wait for it
    // for ever. The sink follows the system's clock instead.
    GstClock* clock = gst_system_clock_obtain();
    gst_pipeline_use_clock(GST_PIPELINE(m_core->pipeline.get()), clock);
    gst_object_unref(clock);
    m_thread = std::thread([core = m_core] { core->Serve(); });
}

FilterGraph::~FilterGraph()
{
    std::unique_lock lock(m_core->mutex);
    m_core->handler = nullptr;
    m_core->ending = true;
    m_core->changed.notify_all();
    // Once abandoned, the core is the thread's to delete, at any moment.
    const bool abandoned = !m_core->changed.wait_for(lock, kStopTime, [this] { return m_core->ended; });
    m_core->abandoned = abandoned;
    lock.unlock();
    if (abandoned) {
        m_thread.detach();
    } else {
        m_thread.join();
        delete m_core;
    }
}

bool FilterGraph::AddFilter(GstElement* filter, const char* name)
{
    return filter && gst_element_set_name(filter, name) && gst_bin_add(GST_BIN(m_core->pipeline.get()), filter);
}

bool FilterGraph::AddSource(std::unique_ptr<FileSource> source, const char* name)
{
    if (!source || !AddFilter(source->Element(), name))
        return false;
    m_core->source = std::move(source);
    return true;
}

GstElement* FilterGraph::Source() const
{
    return m_core->source ? m_core->source->Element() : nullptr;
}

Filter FilterGraph::FindFilterByName(const char* name) const
{
    return FindInChain(m_core->pipeline.get(), name);
}

void FilterGraph::RemoveSource()
{
    m_core->RemoveSource();
}

bool FilterGraph::Cue()
{
    Core& core = *m_core;
    // The source is paused already, and would lose its pins if it went through the earlier states with the others.
    gst_element_set_locked_state(Source(), TRUE);
    const GstStateChangeReturn result = gst_element_set_state(core.pipeline.get(), GST_STATE_PAUSED);
    gst_element_set_locked_state(Source(), FALSE);
    if (result == GST_STATE_CHANGE_FAILURE)
        return false;
    core.source->ReleaseSamples();
    // Set before the test below, so that an error in between is not lost to both.
    core.cued = core.AwaitSettled(kCueTime);
    return core.cued && !core.failed;
}

bool FilterGraph::Run()
{
    const std::lock_guard lock(m_core->mutex);
    m_core->state = GST_STATE_PLAYING;
    m_core->changed.notify_all();
    return !m_core->failed;
}

void FilterGraph::Pause()
{
    if (!m_core->cued)
        return;
    const std::lock_guard lock(m_core->mutex);
    m_core->state = GST_STATE_PAUSED;
    m_core->changed.notify_all();
}

bool FilterGraph::Seek(double seconds, double rate)
{
    Core& core = *m_core;
    if (!core.cued || std::isnan(seconds) || rate <= 0)
        return false;
    seconds = std::clamp(seconds, 0.0, kLatestPosition);
    const std::lock_guard lock(core.mutex);
    core.seek = {static_cast<GstClockTime>(seconds * GST_SECOND) + core.source->Origin(), rate};
    core.seeking = true;
    core.rate = rate;
    core.seekTarget = seconds;
    core.changed.notify_all();
    return true;
}

double FilterGraph::Rate() const
{
    return m_core->rate;
}

CurrentFrame& FilterGraph::Frame()
{
    return m_core->frame;
}

std::optional<double> FilterGraph::Duration() const
{
    const auto duration = m_core->source ? m_core->source->Duration() : std::nullopt;
    return duration ? std::optional(ToSeconds(*duration)) : std::nullopt;
}

std::optional<double> FilterGraph::Position() const
{
    const Core& core = *m_core;
    if (!core.cued)
        return std::nullopt;
    // While a seek is under way the renderers have no position, and the splitters one before the target.
    gint64 position = 0;
    if (core.seeking || !gst_element_query_position(core.pipeline.get(), GST_FORMAT_TIME, &position) || position < 0)
        return core.seekTarget;
    return std::max(ToSeconds(position) - ToSeconds(core.source->Origin()), core.seekTarget);
}

void FilterGraph::Core::Serve()
{
    std::unique_lock lock(mutex);
    while (true) {
        changed.wait(lock, [this] { return ending || seek || state; });
        if (ending)
            break;
        // A seek goes first, and the state that was asked for follows once it has settled.
        if (seek) {
            const SeekRequest request = *std::exchange(seek, std::nullopt);
            lock.unlock();
            PerformSeek(request);
            lock.lock();
            seeking = seek.has_value();
        } else {
            const GstState target = *std::exchange(state, std::nullopt);
            lock.unlock();
            gst_element_set_state(pipeline.get(), target);
            lock.lock();
        }
    }
    lock.unlock();
    RemoveSource();
    gst_bus_set_sync_handler(GST_ELEMENT_BUS(pipeline.get()), nullptr, nullptr, nullptr);
    lock.lock();
    ended = true;
    changed.notify_all();
    const bool alone = abandoned;
    lock.unlock();
    if (alone)
        delete this;
}

void FilterGraph::Core::PerformSeek(const SeekRequest& request)
{
    source->SetSeekTarget(request.target);
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    // A splitter that must index the file first completes the seek on a thread of its own. Another seek in the midst
    // of that can be lost, so the next waits for this one.
    if (gst_element_seek(pipeline.get(), request.rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET,
                         static_cast<gint64>(request.target), GST_SEEK_TYPE_NONE, 0))
        AwaitSettled(kCueTime);
}

bool FilterGraph::Core::AwaitSettled(std::chrono::steady_clock::duration limit) const
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    GstStateChangeReturn result = GST_STATE_CHANGE_ASYNC;
    while (result == GST_STATE_CHANGE_ASYNC && !failed && !ending && std::chrono::steady_clock::now() < deadline)
        result = gst_element_get_state(pipeline.get(), nullptr, nullptr, kErrorCheckInterval);
    return result == GST_STATE_CHANGE_SUCCESS;
}

void FilterGraph::Core::RemoveSource()
{
    cued = false;
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    if (source)
        gst_element_set_state(source->Element(), GST_STATE_NULL);
    // All filters go, also those that a failed build left unconnected, whose names the next build takes again.
    GstBin* const bin = GST_BIN(pipeline.get());
    while (GST_BIN_CHILDREN(bin))
        gst_bin_remove(bin, GST_ELEMENT(GST_BIN_CHILDREN(bin)->data));
    source.reset();
    failed = false;
}

void FilterGraph::Core::OnMessage(GstMessage* message)
{
    const bool error = GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR;
    if (!error && (GST_MESSAGE_TYPE(message) != GST_MESSAGE_EOS || failed))
        return;
    if (error && (failed.exchange(true) || !cued))
        return;
    const std::lock_guard lock(mutex);
    if (handler)
        handler(error ? FailureOf(message) : RunResult());
}

} // namespace platform
