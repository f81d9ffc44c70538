#pragma once

#include "platform/media/FileSource.h"
#include "platform/media/VideoRenderer.h"

#include <functional>
#include <memory>
#include <optional>
#include <thread>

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
//
// Its state changes and seeks are carried out in turn on a thread of its own, since a renderer may wait on its device
// for as long as that hangs, and a splitter may index the whole file before a seek completes. So no caller ever waits
// for them, and the graph follows what it was asked last.
class FilterGraph {
public:
    // The handler hears nothing of a failed Cue, and nothing more after an error or once the graph is destroyed.
    explicit FilterGraph(RunResultHandler handler);
    FilterGraph(const FilterGraph&) = delete;
    FilterGraph& operator=(const FilterGraph&) = delete;
    // Waits for the graph to stop only briefly: a graph that hangs is left to end on its own thread.
    ~FilterGraph();

    // These two return false for null.
    bool AddFilter(GstElement* filter, const char* name);
    bool AddSource(std::unique_ptr<FileSource> source, const char* name);
    GstElement* Source() const;
    Filter FindFilterByName(const char* name) const;
    // Stops the graph, and removes the source with every other filter. Only while the graph is built.
    void RemoveSource();

    // Waits, for a limited time, until every stream is decoded up to its first sample.
    bool Cue();
    // These return at once. A seek that has not begun yet gives way to a later one.
    bool Run();
    void Pause();
    bool Seek(double seconds, double rate);
    double Rate() const;
    // Where a video renderer of the graph puts its frames. It lasts as long as the renderer.
    CurrentFrame& Frame();

    std::optional<double> Duration() const;
    std::optional<double> Position() const;

private:
    struct Core;

    // Ends with the graph, or with its thread when that outlasts the graph.
    Core* const m_core;
    std::thread m_thread;
};

} // namespace platform
