#pragma once

#include "platform/media/Filters.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <QRect>

namespace platform {

// What is needed to read the pixels of a picture.
struct PixelLayout {
    QSize size;
    AVPixelFormat format = AV_PIX_FMT_NONE;
    AVColorSpace matrix = AVCOL_SPC_BT470BG;
    bool fullRange = false;

    bool operator==(const PixelLayout&) const = default;
};

// Makes a sink ask for the formats that VideoFrame reads, and take the decoder's own buffers rather than copies.
void AcceptVideoFrames(GstAppSink* sink);

// The readable pixels of a decoded sample.
class VideoFrame {
public:
    explicit VideoFrame(GstSample* sample);
    VideoFrame(const VideoFrame&) = delete;
    VideoFrame& operator=(const VideoFrame&) = delete;
    ~VideoFrame();

    // False for a null or unreadable sample.
    explicit operator bool() const { return m_mapped; }

    const PixelLayout& Layout() const { return m_layout; }
    const std::uint8_t* const* Planes() const { return reinterpret_cast<const std::uint8_t* const*>(m_frame.data); }
    const int* Strides() const { return m_frame.info.stride; }

    // The largest rectangle of the picture's proportions, centred in an area; all its figures are multiples of `grid`.
    QRect FitInto(QSize area, int grid = 1) const;

private:
    GstVideoFrame m_frame{};
    PixelLayout m_layout;
    bool m_mapped = false;
};

} // namespace platform
