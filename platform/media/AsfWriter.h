#pragma once

#include "platform/media/FilterGraph.h"
#include "platform/media/Track.h"

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// A filter that writes a Windows Media file, with an input pin for each stream of a profile.
class AsfWriter {
public:
    // Null when a plug-in is missing. The file is not touched before Start. It lasts about as long as the source.
    static std::unique_ptr<AsfWriter> Create(std::string path, const SystemProfile& profile,
                                             AsfFile::SourceLength sourceSeconds);

    explicit AsfWriter(std::string path);

    GstElement* Element() const { return m_bin.get(); }

    // Gives up the inputs that are not connected and opens the encoders of the others. False when none is left.
    bool OpenEncoders();
    // Creates the file and encodes what the graph delivers. The handler is called once the file is closed, unless the
    // writer was stopped. Does nothing while the writer is at work, and fails after Stop.
    bool Start(RunResultHandler handler);
    // Ends the file where it has got to.
    void Stop();

    double Position() const { return m_file.Position(); }

private:
    bool AddTrack(std::unique_ptr<Track> track);
    void WriteFile(const std::stop_token& stop, const RunResultHandler& handler);

    const std::string m_path;
    Filter m_bin;
    AsfFile m_file;
    std::vector<std::unique_ptr<Track>> m_tracks;
    bool m_started = false;
    std::jthread m_thread;
};

} // namespace platform
