#include "platform/media/FrameScaler.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace platform {

namespace {

// 1.0 in the 16.16 notation of contrast and saturation.
constexpr int kUnchanged = 1 << 16;

} // namespace

AvFrame AllocatePicture(QSize size, AVPixelFormat format)
{
    AvFrame picture(av_frame_alloc());
    if (!picture)
        return nullptr;
    picture->width = size.width();
    picture->height = size.height();
    picture->format = format;
    return av_frame_get_buffer(picture.get(), 0) >= 0 ? std::move(picture) : nullptr;
}

bool FrameScaler::Scale(const VideoFrame& frame, AVFrame& picture)
{
    const PixelLayout to = {.size = {picture.width, picture.height},
                            .format = static_cast<AVPixelFormat>(picture.format)};
    if (frame.Layout() != m_from || to != m_to)
        Prepare(frame.Layout(), to);
    return m_context && sws_scale(m_context.get(), frame.Planes(), frame.Strides(), 0, m_from.size.height(),
                                  picture.data, picture.linesize) >= 0;
}

void FrameScaler::Prepare(const PixelLayout& from, const PixelLayout& to)
{
    m_from = from;
    m_to = to;
    m_context.reset(sws_alloc_context());
    if (!m_context)
        return;
    // The range must be known from the start, or a frame of the right size and format would merely be copied.
    const std::pair<const char*, int> options[] = {
        {"srcw", from.size.width()}, {"srch", from.size.height()},  {"src_format", from.format},
        {"dstw", to.size.width()},   {"dsth", to.size.height()},    {"dst_format", to.format},
        {"sws_flags", m_method},     {"src_range", from.fullRange},
    };
    for (const auto& [name, value] : options)
        av_opt_set_int(m_context.get(), name, value, 0);
    if (sws_init_context(m_context.get(), nullptr, nullptr) < 0) {
        m_context.reset();
        return;
    }
    sws_setColorspaceDetails(m_context.get(), sws_getCoefficients(from.matrix), from.fullRange,
                             sws_getCoefficients(to.matrix), to.fullRange, 0, kUnchanged, kUnchanged);
}

} // namespace platform
