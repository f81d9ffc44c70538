#pragma once

#include "platform/media/StreamReader.h"

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

// The splitter that GStreamer ranks highest for the file's content.
std::optional<std::string> ChooseSplitter(const std::string& path);

// A filter with an output pin for the sound of a file, and one for its picture, as far as it has them.
//
// Each stream is read by a splitter of its own. So neither ever waits for the other and nothing has to be queued,
// however late one begins, however early it ends and however badly the two are interleaved.
class FileSource {
public:
    // Finds the streams by reading, for a limited time, since headers lie. Null when it finds none.
    static std::unique_ptr<FileSource> Load(const std::string& path, const std::string& splitter);

    FileSource();
    ~FileSource();

    GstElement* Element() const { return m_bin.get(); }

    // Nothing leaves the pins before this, so they can be connected at leisure. An unconnected stream is never read.
    void ReleaseSamples();
    void SetSeekTarget(GstClockTime time);
    // The time stamp at which the file begins.
    GstClockTime Origin() const;
    std::optional<GstClockTime> Duration() const;

private:
    bool FindStreams();
    void OnReaderSettled();
    void OnMessage(GstMessage* message);

    std::mutex m_mutex;
    std::condition_variable m_readerSettled;
    Filter m_bin;
    std::array<StreamReader, 2> m_readers;
};

} // namespace platform
