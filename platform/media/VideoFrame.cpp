#include "platform/media/VideoFrame.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

struct FormatPair {
    GstVideoFormat decoded;
    AVPixelFormat pixels;
};

// The alpha plane of A420 is left unread, or the window and the snapshot would get transparent pixels.
const FormatPair kFormats[] = {
    {GST_VIDEO_FORMAT_I420, AV_PIX_FMT_YUV420P}, {GST_VIDEO_FORMAT_Y42B, AV_PIX_FMT_YUV422P},
    {GST_VIDEO_FORMAT_Y444, AV_PIX_FMT_YUV444P}, {GST_VIDEO_FORMAT_NV12, AV_PIX_FMT_NV12},
    {GST_VIDEO_FORMAT_A420, AV_PIX_FMT_YUV420P}, {GST_VIDEO_FORMAT_BGR, AV_PIX_FMT_BGR24},
};

PixelLayout LayoutOf(const GstVideoInfo& info, const GstCaps* type)
{
    const auto* pair = std::ranges::find(kFormats, GST_VIDEO_INFO_FORMAT(&info), &FormatPair::decoded);
    PixelLayout layout = {.size = {info.width, info.height},
                          .format = pair == std::end(kFormats) ? AV_PIX_FMT_NONE : pair->pixels};
    // `info` guesses a missing matrix from the size, but Flash's codecs use BT.601 at every size.
    GstVideoColorimetry stated{};
    const char* name = gst_structure_get_string(gst_caps_get_structure(type, 0), "colorimetry");
    if (name && GST_VIDEO_INFO_IS_YUV(&info) && gst_video_colorimetry_from_string(&stated, name)) {
        layout.fullRange = stated.range == GST_VIDEO_COLOR_RANGE_0_255;
        if (stated.matrix != GST_VIDEO_COLOR_MATRIX_UNKNOWN)
            layout.matrix = static_cast<AVColorSpace>(gst_video_color_matrix_to_iso(stated.matrix));
    }
    return layout;
}

GstPadProbeReturn AllowPaddedRows(GstPad*, GstPadProbeInfo* info, gpointer)
{
    GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info);
    if (GST_QUERY_TYPE(query) != GST_QUERY_ALLOCATION)
        return GST_PAD_PROBE_OK;
    gst_query_add_allocation_meta(query, GST_VIDEO_META_API_TYPE, nullptr);
    return GST_PAD_PROBE_HANDLED;
}

} // namespace

void AcceptVideoFrames(GstAppSink* sink)
{
    GstVideoFormat formats[std::size(kFormats)];
    std::ranges::transform(kFormats, formats, &FormatPair::decoded);
    gst_app_sink_set_caps(sink, MediaType(gst_video_make_raw_caps(formats, std::size(formats))).get());
    gst_pad_add_probe(GST_BASE_SINK_PAD(sink), GST_PAD_PROBE_TYPE_QUERY_DOWNSTREAM, AllowPaddedRows, nullptr, nullptr);
}

VideoFrame::VideoFrame(GstSample* sample)
{
    GstVideoInfo info;
    if (!sample || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample)))
        return;
    m_layout = LayoutOf(info, gst_sample_get_caps(sample));
    m_mapped = gst_video_frame_map(&m_frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ);
}

VideoFrame::~VideoFrame()
{
    if (m_mapped)
        gst_video_frame_unmap(&m_frame);
}

QRect VideoFrame::FitInto(QSize area, int grid) const
{
    const GstVideoInfo& info = m_frame.info;
    const double pixelShape = info.par_n > 0 && info.par_d > 0 ? static_cast<double>(info.par_n) / info.par_d : 1;
    const QSizeF fitted = QSizeF(info.width * pixelShape, info.height).scaled(area, Qt::KeepAspectRatio);
    const auto snap = [grid](double length) {
        return std::max(static_cast<int>(std::lround(length / grid)), 1) * grid;
    };
    const QSize size(snap(fitted.width()), snap(fitted.height()));
    const QSize margins = area - size;
    return {QPoint(margins.width() / 2 / grid * grid, margins.height() / 2 / grid * grid), size};
}

} // namespace platform
