#include "mediagraph/MediaGraphObject.h"

#include "platform/core/Text.h"

#include <algorithm>
#include <new>

void* VantrelCreateInstance()
{
    return static_cast<CMediaGraph*>(new (std::nothrow) MediaGraphObject);
}

bool MediaGraphObject::Store(std::string& member, Path text)
{
    if (!text)
        return true;
    if (platform::CountCharacters(*text) > kMaxMediaPath || text->find('\0') != std::string_view::npos)
        return false;
    member = *text;
    return true;
}

bool MediaGraphObject::CreateGraph(platform::RunResultHandler handler)
{
    if (!platform::InitMedia())
        return false;
    m_sampleGrabber.reset();
    m_videoWindow.reset();
    m_writer.reset();
    m_graph = std::make_unique<platform::FilterGraph>(std::move(handler));
    m_state = GraphState::Unopened;
    return true;
}

void MediaGraphObject::ReportEnd(const platform::RunResult& result)
{
    m_events.Push({result.failed ? EC_ERRORABORT : EC_COMPLETE, result.errorDomain, result.errorCode});
}

bool MediaGraphObject::OpenForPlayback(Path path, bool frameCapture)
{
    if (!Store(m_sourcePath, path) || !CreateGraph([this](const platform::RunResult& result) { ReportEnd(result); }))
        return false;
    m_videoWindow = std::make_unique<platform::VideoWindow>(m_graph->Frame());
    if (!BuildPlaybackGraphAuto() && !BuildPlaybackGraphManual())
        return false;
    if (frameCapture && !PrepareFrameCapture())
        return false;
    m_state = GraphState::Stopped;
    return true;
}

bool MediaGraphObject::OpenForConversion(ConversionMode mode, Path source, Path destination, int version,
                                         std::string_view profileName, StreamType streamType)
{
    if (!Store(m_sourcePath, source) || !Store(m_destinationPath, destination) || !SetProfile(version, profileName))
        return false;
    m_streamType = streamType;
    // The end of the streams is not yet success: only the writer knows whether the file could be completed.
    const auto reportFailure = [this](const platform::RunResult& result) {
        if (result.failed)
            ReportEnd(result);
    };
    if (!CreateGraph(reportFailure) || (mode == ConversionMode::WindowsMedia && !BuildConversionGraph()))
        return false;
    m_state = GraphState::Stopped;
    return true;
}

void MediaGraphObject::Close()
{
    m_hasProfileManager = false;
    m_events.Close();
    m_sampleGrabber.reset();
    m_videoWindow.reset();
    m_writer.reset();
    m_graph.reset();
}

void MediaGraphObject::Destroy()
{
    delete this;
}

bool MediaGraphObject::Run()
{
    if (!HasGraph())
        return false;
    if (m_writer && !m_writer->Start([this](const platform::RunResult& result) { ReportEnd(result); }))
        return false;
    if (!m_graph->Run())
        return false;
    if (m_videoWindow)
        m_videoWindow->Show();
    m_state = GraphState::Running;
    return true;
}

bool MediaGraphObject::Pause()
{
    if (!m_graph || m_state != GraphState::Running)
        return false;
    m_graph->Pause();
    m_state = GraphState::Paused;
    return true;
}

bool MediaGraphObject::Stop()
{
    if (!HasGraph())
        return true;
    if (m_writer)
        m_writer->Stop();
    m_graph->Pause();
    m_state = GraphState::Stopped;
    return true;
}

bool MediaGraphObject::SetRate(int rate)
{
    return HasVideoWindow() && m_graph->Seek(m_graph->Position().value_or(0), rate);
}

bool MediaGraphObject::SetOwnerWindow(QWidget* owner)
{
    if (!HasVideoWindow())
        return false;
    m_videoWindow->SetOwner(owner);
    return true;
}

bool MediaGraphObject::SetMessageDrain(QWidget* drain)
{
    if (!HasVideoWindow() || m_state != GraphState::Stopped)
        return false;
    m_videoWindow->SetMessageDrain(drain);
    return true;
}

bool MediaGraphObject::SetNotifyWindow(const platform::MessageTarget& window, platform::MessageId message)
{
    if (!HasGraph())
        return false;
    m_events.SetNotifyWindow(window, message);
    return true;
}

std::optional<GraphEvent> MediaGraphObject::GetEvent()
{
    return HasGraph() ? m_events.Pop() : std::nullopt;
}

bool MediaGraphObject::SetWindowPosition(const QRect& rectangle)
{
    if (!HasVideoWindow())
        return false;
    m_videoWindow->SetPosition(rectangle);
    return true;
}

// A child widget is clipped whatever the style, so all that is left to do is to put it on top.
bool MediaGraphObject::SetWindowStyle(std::uint32_t)
{
    if (!HasVideoWindow())
        return false;
    m_videoWindow->Raise();
    return true;
}

std::optional<double> MediaGraphObject::GetDuration()
{
    return m_graph ? m_graph->Duration() : std::nullopt;
}

bool MediaGraphObject::SetCurrentPosition(double seconds)
{
    return HasVideoWindow() && m_graph->Seek(seconds, m_graph->Rate());
}

std::optional<double> MediaGraphObject::GetCurrentPosition()
{
    if (!HasGraph())
        return std::nullopt;
    const std::optional<double> position = m_writer ? m_writer->Position() : m_graph->Position();
    const std::optional<double> duration = m_graph->Duration();
    return position && duration ? std::min(*position, *duration) : position;
}

std::optional<QSize> MediaGraphObject::GetVideoWindowSize() const
{
    return m_videoWindow ? std::optional(m_videoWindow->Size()) : std::nullopt;
}

bool MediaGraphObject::GetCurrentImage(std::uint8_t* buffer, std::size_t* size, BitmapInfoHeader* header)
{
    return m_state == GraphState::Running && m_sampleGrabber && m_sampleGrabber->GetCurrentImage(buffer, size, header);
}
