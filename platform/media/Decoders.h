#pragma once

#include "platform/media/Filters.h"

// Both kinds of decoder have one input pin and one output pin.
namespace platform {

// Leaves the choice to GStreamer, which makes it when the first sample arrives.
Filter CreateAutomaticDecoder();

// Our own choice for the stream of an FLV splitter's pin; null for a format that we do not know.
Filter CreateFlvDecoder(GstPad* stream);

} // namespace platform
