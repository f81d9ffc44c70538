#include "platform/media/Track.h"

#include <algorithm>

namespace platform {

namespace {

// A paused graph delivers nothing, so the wait for a sample has to look up now and then.
constexpr GstClockTime kStopCheckInterval = 50 * GST_MSECOND;

} // namespace

Track::Track(const std::string& chain, AVCodecID codec)
    : m_input(
          CreateChain((chain + " ! appsink name=samples sync=false max-buffers=4 enable-last-sample=false").c_str())),
      m_sink(m_input ? FindInChain(m_input.get(), "samples") : nullptr),
      m_codec(avcodec_alloc_context3(avcodec_find_encoder(codec)))
{}

bool Track::Open(AsfFile& file)
{
    if (!m_codec || !m_packet)
        return false;
    Configure(*m_codec);
    m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(m_codec.get(), nullptr, nullptr) < 0)
        return false;
    const std::optional<int> stream = file.AddStream(*m_codec);
    if (!stream)
        return false;
    m_file = &file;
    m_stream = *stream;
    return true;
}

void Track::Run(const std::stop_token& stop)
{
    EncodeAll(stop);
    Encode(nullptr, stop);
    m_file->EndStream(m_stream);
}

Sample Track::NextSample(const std::stop_token& stop) const
{
    for (;;) {
        Sample sample(gst_app_sink_try_pull_sample(Sink(), kStopCheckInterval));
        if (sample || stop.stop_requested() || gst_app_sink_is_eos(Sink()))
            return sample;
    }
}

bool Track::Encode(const AVFrame* frame, const std::stop_token& stop)
{
    int result = avcodec_send_frame(m_codec.get(), frame);
    while (result >= 0 && (result = avcodec_receive_packet(m_codec.get(), m_packet.get())) >= 0) {
        m_packet->stream_index = m_stream;
        // Video encoders leave it out, and the file would end before its last frame does.
        m_packet->duration = std::max<std::int64_t>(m_packet->duration, 1);
        if (!m_file->Write(*m_packet, stop))
            return false;
    }
    return result == AVERROR(EAGAIN) || result == AVERROR_EOF || Fail(result);
}

bool Track::Fail(int error) const
{
    m_file->Fail(error);
    return false;
}

} // namespace platform
