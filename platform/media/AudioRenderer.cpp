#include "platform/media/AudioRenderer.h"

#include <string>

namespace platform {

namespace {

bool HasSoundServer()
{
    const Filter sink = CreateFilter("pulsesink");
    if (!sink)
        return false;
    const bool connected = gst_element_set_state(sink.get(), GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS;
    gst_element_set_state(sink.get(), GST_STATE_NULL);
    return connected;
}

} // namespace

Filter CreateAudioRenderer()
{
    // The sound drives the graph's clock, so its gaps are filled with silence. It keeps its pitch at any rate.
    return CreateChain(HasSoundServer() ? "audioconvert ! audiorate ! scaletempo ! audioconvert ! pulsesink"
                                        : "audioconvert ! audiorate ! fakesink sync=true");
}

} // namespace platform
