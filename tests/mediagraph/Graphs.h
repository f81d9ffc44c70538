#pragma once

#include "mediagraph/MediaGraph.h"

#include <string>
#include <vector>

namespace support {

// Stands for the window of a graph's caller: drains the events when it is told to.
class GraphListener {
public:
    explicit GraphListener(CMediaGraph& graph);

    const std::vector<GraphEventCode>& Events() const { return m_events; }
    // Waits for the first event, and throws when none comes.
    GraphEventCode AwaitEnd();

private:
    std::vector<GraphEventCode> m_events;
    platform::MessageReceiver m_receiver;
};

GraphEventCode RunToEnd(CMediaGraph& graph);

struct Profile {
    int version = 0;
    std::string name;
    std::string description;
    ProfileInfo info;
};

std::vector<Profile> ListProfiles(int version);

// Null when the graph refuses.
MediaGraphPtr OpenPlayback(const std::string& path, bool frameCapture = true);
MediaGraphPtr OpenConversion(const std::string& source, const std::string& destination, const Profile& profile);

} // namespace support
