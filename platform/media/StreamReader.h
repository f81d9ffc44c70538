#pragma once

#include "platform/media/Filters.h"

#include <atomic>
#include <functional>
#include <string>

namespace platform {

// Reads the first stream of one major type from a file and drops the others. Its filters must have been stopped
// before it is destroyed.
class StreamReader {
public:
    // `settled` is called on the reading thread when the search has ended, with or without a stream.
    StreamReader(MajorType type, std::function<void()> settled);
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;

    // Adds the reader's filters to a bin, whose start begins the search.
    bool AddTo(GstBin* bin, const std::string& path, const std::string& splitter);
    void RemoveFrom(GstBin* bin);
    bool Owns(const GstObject* filter) const;

    bool IsSearching() const { return m_search == Search::Running; }
    // The stream's first sample has been read and is held back.
    bool HasStream() const { return m_search == Search::Found; }
    void GiveUp() { EndSearch(Search::Failed); }

    GstPad* OutputPin() const { return m_pin.get(); }
    // The file's first time stamp, which is not 0 in a recording from the middle of a broadcast.
    GstClockTime Origin() const { return m_origin; }

    void ReleaseSamples();
    // The stream's next segment begins no earlier than this.
    void SetSeekTarget(GstClockTime time) { m_seekTarget = time; }

private:
    enum class Search { Running, Found, Failed };

    template <GstPadProbeReturn (StreamReader::*Handler)(GstPadProbeInfo*)>
    gulong Watch(GstPad* pin, int traffic);

    void EndSearch(Search result);
    void OnPinAdded(GstPad* pin);
    void OnSegment(GstPadProbeInfo* info);
    GstPadProbeReturn OnFirstSample(GstPadProbeInfo* info);
    GstPadProbeReturn OnEvent(GstPadProbeInfo* info);
    GstPadProbeReturn OnOtherStream(GstPadProbeInfo* info);

    const MajorType m_type;
    const std::function<void()> m_settled;
    Filter m_file;
    Filter m_splitter;
    Pin m_pin;
    gulong m_hold = 0;
    std::atomic<Search> m_search = Search::Running;
    std::atomic<GstClockTime> m_seekTarget = 0;
    std::atomic<GstClockTime> m_origin = 0;
};

} // namespace platform
