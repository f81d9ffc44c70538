#include "platform/media/Track.h"

#include "platform/media/Channel.h"
#include "platform/media/FrameScaler.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <thread>

namespace platform {

namespace {

constexpr AVPixelFormat kPixelFormat = AV_PIX_FMT_YUV420P;
// The colour planes have half the resolution.
constexpr int kChromaGrid = 2;
constexpr int kKeyFrameSeconds = 4;
// The encoder may run this far ahead of its bit rate, or behind it.
constexpr int kRateToleranceSeconds = 2;
constexpr std::size_t kQueuedPictures = 4;
// The length of the plane arrays that libavutil's image functions take.
constexpr int kImagePlanes = 4;

AVCodecID IdOf(VideoCodec codec)
{
    switch (codec) {
    case VideoCodec::MsMpeg4V3:
        return AV_CODEC_ID_MSMPEG4V3;
    case VideoCodec::Wmv7:
        return AV_CODEC_ID_WMV1;
    case VideoCodec::Wmv8:
        return AV_CODEC_ID_WMV2;
    }
    return AV_CODEC_ID_NONE;
}

AvFrame OnBlack(const AVFrame& picture, QPoint corner, QSize size)
{
    AvFrame canvas = AllocatePicture(size, kPixelFormat);
    if (!canvas)
        return nullptr;
    const std::ptrdiff_t strides[kImagePlanes] = {canvas->linesize[0], canvas->linesize[1], canvas->linesize[2]};
    av_image_fill_black(canvas->data, strides, kPixelFormat, AVCOL_RANGE_MPEG, size.width(), size.height());
    for (int plane = 0; picture.data[plane]; ++plane) {
        const int step = plane == 0 ? 1 : kChromaGrid;
        std::uint8_t* start = canvas->data[plane] + corner.y() / step * strides[plane] + corner.x() / step;
        av_image_copy_plane(start, canvas->linesize[plane], picture.data[plane], picture.linesize[plane],
                            picture.width / step, picture.height / step);
    }
    return canvas;
}

// Scales on one thread and encodes on another, so that the encoder, the slowest stage, never waits.
class VideoTrack : public Track {
public:
    explicit VideoTrack(const VideoFormat& format) : Track("videoconvert", IdOf(format.codec)), m_format(format)
    {
        if (Input())
            AcceptVideoFrames(Sink());
    }

private:
    // A picture that is shown until the frame with the number `end` is due.
    struct Still {
        AvFrame picture;
        std::int64_t end = 0;
    };

    void Configure(AVCodecContext& codec) const override
    {
        codec.width = m_format.width;
        codec.height = m_format.height;
        codec.pix_fmt = kPixelFormat;
        codec.framerate = {m_format.frameRate, 1};
        codec.time_base = av_inv_q(codec.framerate);
        codec.bit_rate = m_format.bitRate;
        codec.bit_rate_tolerance = m_format.bitRate * kRateToleranceSeconds;
        codec.gop_size = m_format.frameRate * kKeyFrameSeconds;
    }

    void EncodeAll(const std::stop_token& stop) override
    {
        const std::jthread scaler([&] {
            ScaleAll(stop);
            m_stills.Close();
        });
        EncodeStills(stop);
        m_stills.Close();
    }

    void EncodeStills(const std::stop_token& stop)
    {
        std::int64_t next = 0;
        while (const std::optional<Still> still = m_stills.Pop()) {
            while (next < still->end) {
                still->picture->pts = next++;
                if (!Encode(still->picture.get(), stop) || stop.stop_requested())
                    return;
            }
        }
    }

    // Only the next sample tells how long one lasts, and whether it is shown at all.
    void ScaleAll(const std::stop_token& stop)
    {
        std::int64_t filled = 0;
        for (Sample sample = NextSample(stop); sample;) {
            Sample following = NextSample(stop);
            const std::int64_t end =
                following ? FrameNumber(following.get(), 0) : std::max(EndOfLast(sample.get()), filled + 1);
            if (end > filled) {
                AvFrame picture = Fit(sample.get());
                if (!picture) {
                    Fail(AVERROR_INVALIDDATA);
                    return;
                }
                if (!m_stills.Push({std::move(picture), end}))
                    return;
                filled = end;
            }
            sample = std::move(following);
        }
    }

    // The output frame nearest to a time after the sample's start; 0 for a sample without a time.
    std::int64_t FrameNumber(GstSample* sample, GstClockTime after) const
    {
        const GstClockTime start = gst_segment_to_running_time(gst_sample_get_segment(sample), GST_FORMAT_TIME,
                                                               GST_BUFFER_PTS(gst_sample_get_buffer(sample)));
        if (!GST_CLOCK_TIME_IS_VALID(start))
            return 0;
        // The sum cannot wrap, whatever a decoder claims; the file holds the frames to its source's length.
        const GstClockTime time = std::min<GstClockTime>(start, G_MAXINT64) + std::min<GstClockTime>(after, G_MAXINT64);
        return static_cast<std::int64_t>(gst_util_uint64_scale_int_round(time, m_format.frameRate, GST_SECOND));
    }

    std::int64_t EndOfLast(GstSample* sample) const
    {
        const GstClockTime duration = GST_BUFFER_DURATION(gst_sample_get_buffer(sample));
        return FrameNumber(sample, GST_CLOCK_TIME_IS_VALID(duration) ? duration : 0);
    }

    AvFrame Fit(GstSample* sample)
    {
        const VideoFrame frame(sample);
        if (!frame)
            return nullptr;
        const QSize size(m_format.width, m_format.height);
        const QRect place = frame.FitInto(size, kChromaGrid);
        AvFrame picture = AllocatePicture(place.size(), kPixelFormat);
        if (!picture || !m_scaler.Scale(frame, *picture))
            return nullptr;
        return place.size() == size ? std::move(picture) : OnBlack(*picture, place.topLeft(), size);
    }

    const VideoFormat m_format;
    FrameScaler m_scaler{SWS_BICUBIC};
    Channel<Still> m_stills{kQueuedPictures};
};

} // namespace

std::unique_ptr<Track> CreateVideoTrack(const VideoFormat& format)
{
    return std::make_unique<VideoTrack>(format);
}

} // namespace platform
