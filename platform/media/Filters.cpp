#include "platform/media/Filters.h"

extern "C" {
#include <libavutil/log.h>
}

#include <string_view>

namespace platform {

bool InitMedia()
{
    static const bool ready = [] {
        // Failures reach the user through results and events.
        av_log_set_level(AV_LOG_QUIET);
        return gst_init_check(nullptr, nullptr, nullptr) != FALSE;
    }();
    return ready;
}

Filter CreateFilter(const char* factory)
{
    return Adopt(gst_element_factory_make(factory, nullptr));
}

Filter CreateChain(const char* description)
{
    return Adopt(gst_parse_bin_from_description_full(description, TRUE, nullptr, GST_PARSE_FLAG_FATAL_ERRORS, nullptr));
}

Filter FindInChain(GstElement* chain, const char* name)
{
    return Filter(gst_bin_get_by_name(GST_BIN(chain), name));
}

bool HasMajorType(GstPad* pin, MajorType type)
{
    MediaType types(gst_pad_get_current_caps(pin));
    if (!types)
        types.reset(gst_pad_query_caps(pin, nullptr));
    for (guint i = 0; i < gst_caps_get_size(types.get()); ++i) {
        const std::string_view name = gst_structure_get_name(gst_caps_get_structure(types.get(), i));
        if (name.starts_with(type == MajorType::Audio ? "audio/" : "video/"))
            return true;
    }
    return false;
}

Pin GetPin(GstPadDirection direction, GstElement* filter, int n)
{
    GST_OBJECT_LOCK(filter);
    void* pin = g_list_nth_data(direction == GST_PAD_SINK ? filter->sinkpads : filter->srcpads, n - 1);
    Pin held(pin ? GST_PAD(gst_object_ref(pin)) : nullptr);
    GST_OBJECT_UNLOCK(filter);
    return held;
}

Pin FindPinByMajorType(GstElement* filter, GstPadDirection direction, MajorType type)
{
    for (int n = 1;; ++n) {
        Pin pin = GetPin(direction, filter, n);
        if (!pin || HasMajorType(pin.get(), type))
            return pin;
    }
}

bool Connect(const Pin& output, const Pin& input)
{
    return output && input && gst_pad_link(output.get(), input.get()) == GST_PAD_LINK_OK;
}

} // namespace platform
