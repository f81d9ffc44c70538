#include "platform/media/Decoders.h"

namespace platform {

namespace {

struct FlvDecoder {
    const char* mediaType;
    const char* chain;
};

const FlvDecoder kFlvDecoders[] = {
    {"video/x-flash-video", "avdec_flv"},
    {"video/x-flash-screen", "avdec_flashsv"},
    {"video/x-flash-screen2", "avdec_flashsv2"},
    {"video/x-vp6-flash", "avdec_vp6f"},
    {"video/x-vp6-alpha", "avdec_vp6a"},
    {"video/x-h264", "h264parse ! avdec_h264"},
    // A tag may hold several MP3 frames or a part of one, and cannot state every sample rate.
    {"audio/mpeg, mpegversion=1", "mpegaudioparse ! mpg123audiodec"},
    {"audio/mpeg, mpegversion=4", "aacparse ! avdec_aac"},
    {"audio/x-nellymoser", "avdec_nellymoser"},
    {"audio/x-speex", "speexdec"},
    {"audio/x-adpcm", "avdec_adpcm_swf"},
    {"audio/x-alaw", "alawdec"},
    {"audio/x-mulaw", "mulawdec"},
    {"audio/x-raw", "identity"},
};

} // namespace

Filter CreateAutomaticDecoder()
{
    const Filter chooser = CreateFilter("decodebin");
    if (!chooser)
        return nullptr;
    Filter decoder = Adopt(gst_bin_new(nullptr));
    gst_bin_add(GST_BIN(decoder.get()), chooser.get());
    gst_element_add_pad(decoder.get(), gst_ghost_pad_new("sink", GetPin(GST_PAD_SINK, chooser.get(), 1).get()));
    GstPad* output = gst_ghost_pad_new_no_target("src", GST_PAD_SRC);
    gst_element_add_pad(decoder.get(), output);
    const auto onChosen = +[](GstElement*, GstPad* pin, GstGhostPad* ghost) { gst_ghost_pad_set_target(ghost, pin); };
    g_signal_connect(chooser.get(), "pad-added", G_CALLBACK(onChosen), output);
    return decoder;
}

Filter CreateFlvDecoder(GstPad* stream)
{
    const MediaType type(gst_pad_query_caps(stream, nullptr));
    for (const FlvDecoder& decoder : kFlvDecoders) {
        if (gst_caps_can_intersect(type.get(), MediaType(gst_caps_from_string(decoder.mediaType)).get()))
            return CreateChain(decoder.chain);
    }
    return nullptr;
}

} // namespace platform
