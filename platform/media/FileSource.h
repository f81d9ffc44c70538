#pragma once

#include "platform/media/Filters.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

// A filter with an output pin for the sound of a file, and one for its picture, as far as it has them.
class FileSource {
public:
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    virtual ~FileSource() = default;

    GstElement* Element() const { return m_bin.get(); }

    // Nothing leaves the pins before this, so they can be connected at leisure. An unconnected stream is never read.
    virtual void ReleaseSamples() = 0;
    virtual void SetSeekTarget(GstClockTime) {}
    // The time stamp at which the file begins.
    virtual GstClockTime Origin() const { return 0; }
    virtual std::optional<GstClockTime> Duration() const = 0;

protected:
    FileSource() : m_bin(Adopt(gst_bin_new(nullptr))) {}

private:
    Filter m_bin;
};

// Reads an FLV file with our own reader, and any other with the splitter that GStreamer ranks highest for its content.
// Null when no stream can be read.
std::unique_ptr<FileSource> OpenFileSource(const std::string& path);
// Reads the file as FLV, whatever else it may seem to be.
std::unique_ptr<FileSource> OpenFlvSource(const std::string& path);

} // namespace platform
