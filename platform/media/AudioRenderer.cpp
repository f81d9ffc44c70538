#include "platform/media/AudioRenderer.h"

#include "platform/audio/SoundOutput.h"

#include <string>

namespace platform {

namespace {

// A server at hand answers in a few milliseconds; one that was stopped never does, and the sink would wait for it.
constexpr std::chrono::seconds kServerAnswerTime(1);

// The sink would skip filled-in silence, and would not start after a seek.
GstPadProbeReturn TreatSilenceAsSound(GstPad*, GstPadProbeInfo* info, gpointer)
{
    if (GST_BUFFER_FLAG_IS_SET(info->data, GST_BUFFER_FLAG_GAP)) {
        info->data = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
        GST_BUFFER_FLAG_UNSET(info->data, GST_BUFFER_FLAG_GAP);
    }
    return GST_PAD_PROBE_OK;
}

} // namespace

Filter CreateAudioRenderer()
{
    // Gaps are filled with silence, and the sound keeps its pitch at any rate. Feeding the server every 40 ms, not
    // every 10, saves most of the wake-ups.
    Filter renderer = CreateChain(
        (std::string("audioconvert ! ") + kSoundInStep +
         (HasSoundOutput(kServerAnswerTime) ? " ! scaletempo ! audioconvert ! pulsesink name=sound latency-time=40000"
                                            : " ! fakesink name=sound sync=true"))
            .c_str());
    if (renderer) {
        KeepSoundInStep(renderer.get());
        const Pin input = GetPin(GST_PAD_SINK, FindInChain(renderer.get(), "sound").get(), 1);
        gst_pad_add_probe(input.get(), GST_PAD_PROBE_TYPE_BUFFER, TreatSilenceAsSound, nullptr, nullptr);
    }
    return renderer;
}

} // namespace platform
