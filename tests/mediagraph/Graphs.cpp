#include "tests/mediagraph/Graphs.h"

#include "tests/support/Wait.h"

#include <stdexcept>

namespace support {

namespace {

void Require(bool done, const std::string& what)
{
    if (!done)
        throw std::runtime_error("the graph refused " + what);
}

} // namespace

GraphListener::GraphListener(CMediaGraph& graph)
    : m_receiver([this, &graph](const platform::Message& message) {
          CMediaGraph* const* sender = message.Data<CMediaGraph*>();
          if (message.id != WM_MEDIAGRAPH_EVENT || !sender || *sender != &graph)
              return;
          while (const std::optional<GraphEvent> event = graph.GetEvent())
              m_events.push_back(event->code);
      })
{
    Require(graph.SetNotifyWindow(m_receiver.Target(), WM_MEDIAGRAPH_EVENT), "its notify window");
}

GraphEventCode GraphListener::AwaitEnd()
{
    Await("the graph's end", [this] { return !m_events.empty(); });
    return m_events.front();
}

GraphEventCode RunToEnd(CMediaGraph& graph)
{
    GraphListener listener(graph);
    Require(graph.Run(), "to run");
    return listener.AwaitEnd();
}

std::vector<Profile> ListProfiles(int version)
{
    const MediaGraphPtr graph = CreateMediaGraph();
    Require(graph->CreateProfileManager(), "a profile manager");
    std::vector<Profile> profiles;
    for (int index = 0; index < graph->GetSystemProfileCount(version).value(); ++index) {
        ProfileInfo info;
        Require(graph->GetSystemProfileInfo(version, index, &info), "a profile's lengths");
        std::vector<char> name(info.nNameLength + 1, '?');
        std::vector<char> description(info.nDescriptionLength + 1, '?');
        ProfileInfo texts = {.pszName = name.data(), .pszDescription = description.data()};
        Require(graph->GetSystemProfileInfo(version, index, &texts), "a profile's texts");
        profiles.push_back({version, name.data(), description.data(), info});
    }
    return profiles;
}

MediaGraphPtr OpenPlayback(const std::string& path, bool frameCapture)
{
    MediaGraphPtr graph = CreateMediaGraph();
    return graph->OpenForPlayback(path, frameCapture) ? std::move(graph) : nullptr;
}

MediaGraphPtr OpenConversion(const std::string& source, const std::string& destination, const Profile& profile)
{
    MediaGraphPtr graph = CreateMediaGraph();
    const bool opened = graph->OpenForConversion(ConversionMode::WindowsMedia, source, destination, profile.version,
                                                 profile.name, profile.info.nStreamType);
    return opened ? std::move(graph) : nullptr;
}

} // namespace support
