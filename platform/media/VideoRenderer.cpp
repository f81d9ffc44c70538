#include "platform/media/VideoRenderer.h"

#include "platform/media/VideoFrame.h"

namespace platform {

namespace {

template <GstSample* (*Pull)(GstAppSink*, GstClockTime)>
GstFlowReturn HandOver(GstAppSink* sink, gpointer frame)
{
    // The sink goes on using the sample that it gave out. A copy shares the pixels.
    if (const Sample sample{Pull(sink, 0)})
        static_cast<CurrentFrame*>(frame)->Set(Sample(gst_sample_copy(sample.get())));
    return GST_FLOW_OK;
}

} // namespace

Sample CurrentFrame::Get() const
{
    const std::lock_guard lock(m_mutex);
    return Sample(m_sample ? gst_sample_ref(m_sample.get()) : nullptr);
}

void CurrentFrame::Set(Sample sample)
{
    const std::lock_guard lock(m_mutex);
    m_sample.swap(sample);
    if (m_listener)
        m_listener();
}

void CurrentFrame::SetListener(std::function<void()> listener)
{
    const std::lock_guard lock(m_mutex);
    m_listener = std::move(listener);
}

Filter CreateVideoRenderer(CurrentFrame& frame)
{
    // The converter passes every usual format on untouched. With `qos` a decoder that falls behind skips frames.
    Filter renderer = CreateChain("videoconvert ! queue max-size-buffers=3 max-size-bytes=0 max-size-time=0 silent=true"
                                  " ! appsink name=frames qos=true enable-last-sample=false");
    if (!renderer)
        return nullptr;
    const Filter sink = FindInChain(renderer.get(), "frames");
    AcceptVideoFrames(GST_APP_SINK(sink.get()));
    GstAppSinkCallbacks callbacks = {.new_preroll = HandOver<gst_app_sink_try_pull_preroll>,
                                     .new_sample = HandOver<gst_app_sink_try_pull_sample>};
    gst_app_sink_set_callbacks(GST_APP_SINK(sink.get()), &callbacks, &frame, nullptr);
    return renderer;
}

} // namespace platform
