#pragma once

#include "platform/core/Handle.h"

#include <gst/audio/audio-format.h>
#include <gst/gst.h>

// Filters are GStreamer's elements, pins their pads, and media types their caps.
namespace platform {

template <typename T>
using GstPtr = Handle<T, gst_object_unref>;
using Filter = GstPtr<GstElement>;
using Pin = GstPtr<GstPad>;

inline void ReleaseMiniObject(void* object)
{
    gst_mini_object_unref(static_cast<GstMiniObject*>(object));
}

using MediaType = Handle<GstCaps, ReleaseMiniObject>;
using Sample = Handle<GstSample, ReleaseMiniObject>;

enum class MajorType { Audio, Video };

// Files time their sound in whole milliseconds, and some writers round the times to a frame of the picture, so only a
// leap longer than such a frame is a gap.
inline constexpr GstClockTime kSoundGap = 110 * GST_MSECOND;
// Makes sound 16-bit interleaved, and keeps it in step with its stamps once KeepSoundInStep has been called on the
// chain that holds it: the samples are the clock, a steady drift of the stamps is taken up by stretching the sound
// slightly, and only a gap is filled with silence.
inline constexpr const char* kSoundInStepName = "instep";
inline constexpr const char* kSoundInStep = "audio/x-raw, format=" GST_AUDIO_NE(
    S16) ", layout=interleaved ! identity name=instep ! audiorate tolerance=110000000";
void KeepSoundInStep(GstElement* chain);

// Comes before any other use of the media libraries.
bool InitMedia();

// Takes over a new object, whose reference is still floating.
template <typename T>
GstPtr<T> Adopt(T* object)
{
    return GstPtr<T>(object ? static_cast<T*>(gst_object_ref_sink(object)) : nullptr);
}

// Null when the plug-in is not installed.
Filter CreateFilter(const char* factory);
// One filter made of a chain in GStreamer's launch syntax, with the chain's free ends as its pins.
Filter CreateChain(const char* description);
Filter FindInChain(GstElement* chain, const char* name);

bool HasMajorType(GstPad* pin, MajorType type);

// The n-th pin of a direction, counted from 1.
Pin GetPin(GstPadDirection direction, GstElement* filter, int n);
// A connected pin is judged by its connection, any other by what it offers.
Pin FindPinByMajorType(GstElement* filter, GstPadDirection direction, MajorType type);
// False also when a pin is missing.
bool Connect(const Pin& output, const Pin& input);

} // namespace platform
