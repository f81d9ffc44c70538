#pragma once

#include "platform/media/FFmpeg.h"
#include "platform/media/VideoFrame.h"

namespace platform {

// A picture with the aligned and padded rows that the scaler's vector code needs; null without memory.
AvFrame AllocatePicture(QSize size, AVPixelFormat format);

// Changes a frame's size and pixel format in one pass.
class FrameScaler {
public:
    // Takes libswscale's flags.
    explicit FrameScaler(int method) : m_method(method) {}

    // Fills the picture. YUV comes out as BT.601 in the limited range.
    bool Scale(const VideoFrame& frame, AVFrame& picture);

private:
    void Prepare(const PixelLayout& from, const PixelLayout& to);

    const int m_method;
    PixelLayout m_from;
    PixelLayout m_to;
    Handle<SwsContext, sws_freeContext> m_context;
};

} // namespace platform
