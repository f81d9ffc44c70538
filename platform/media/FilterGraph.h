#pragma once

#include "platform/media/FileSource.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// How a run ended.
struct RunResult {
    bool failed = false;
    long errorDomain = 0;
    long errorCode = 0;
};

// Called on a thread of the graph.
using RunResultHandler = std::function<void(const RunResult&)>;

// A pipeline that is fed by one file.
class FilterGraph {
public:
    // The handler hears nothing of a failed Cue, and nothing more after an error.
    explicit FilterGraph(RunResultHandler handler);
    FilterGraph(const FilterGraph&) = delete;
    FilterGraph& operator=(const FilterGraph&) = delete;
    ~FilterGraph();

    // These two return false for null.
    bool AddFilter(GstElement* filter, const char* name);
    bool AddSource(std::unique_ptr<FileSource> source, const char* name);
    GstElement* Source() const { return m_source ? m_source->Element() : nullptr; }
    Filter FindFilterByName(const char* name) const;
    // Stops the graph, and removes the source with all that it feeds.
    void RemoveSource();

    // Waits, for a limited time, until every stream is decoded up to its first sample.
    bool Cue();
    bool Run();
    void Pause();
    bool Seek(double seconds, double rate);
    double Rate() const { return m_rate; }

    std::optional<double> Duration() const;
    std::optional<double> Position() const;

private:
    bool AwaitFirstSamples() const;
    bool FinishSeek();
    void RemoveDownstream(GstElement* filter);
    void OnMessage(GstMessage* message);

    const RunResultHandler m_handler;
    std::atomic<bool> m_cued = false;
    std::atomic<bool> m_failed = false;
    Filter m_pipeline;
    std::unique_ptr<FileSource> m_source;
    double m_rate = 1;
    double m_seekTarget = 0;
    bool m_seeking = false;
};

} // namespace platform
