#pragma once

#include "platform/media/AsfFile.h"
#include "platform/media/Filters.h"
#include "platform/media/SystemProfiles.h"

#include <gst/app/gstappsink.h>

#include <memory>
#include <stop_token>

namespace platform {

// One input of the ASF writer: it takes decoded samples from a filter of its own and encodes them into the file.
class Track {
public:
    virtual ~Track() = default;

    // Null when a plug-in is missing.
    GstElement* Input() const { return m_input.get(); }

    // Adds the track's stream to the file.
    bool Open(AsfFile& file);
    // Encodes up to the end of the stream, a stop or a failure of the file.
    void Run(const std::stop_token& stop);

protected:
    // The chain prepares the samples for the encoder.
    Track(const std::string& chain, AVCodecID codec);

    virtual void Configure(AVCodecContext& codec) const = 0;
    virtual void EncodeAll(const std::stop_token& stop) = 0;

    GstAppSink* Sink() const { return GST_APP_SINK(m_sink.get()); }
    const AVCodecContext& Codec() const { return *m_codec; }

    // Null at the end of the stream, or when none comes after a stop.
    Sample NextSample(const std::stop_token& stop) const;
    bool Encode(const AVFrame* frame, const std::stop_token& stop);
    // Always false.
    bool Fail(int error) const;

private:
    Filter m_input;
    Filter m_sink;
    AvCodec m_codec;
    AvPacket m_packet{av_packet_alloc()};
    AsfFile* m_file = nullptr;
    int m_stream = 0;
};

// Resamples and mixes to the format, and fills gaps with silence.
std::unique_ptr<Track> CreateAudioTrack(const AudioFormat& format);
// Fits the picture into the format's size, on black, and repeats or drops frames to meet its rate.
std::unique_ptr<Track> CreateVideoTrack(const VideoFormat& format);

} // namespace platform
