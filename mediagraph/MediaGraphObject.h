#pragma once

#include "mediagraph/EventQueue.h"
#include "mediagraph/MediaGraph.h"
#include "mediagraph/SampleGrabber.h"
#include "platform/media/AsfWriter.h"
#include "platform/media/FilterGraph.h"
#include "platform/media/VideoWindow.h"

#include <memory>
#include <string>

class MediaGraphObject final : public CMediaGraph {
public:
    bool OpenForPlayback(Path path, bool frameCapture) override;
    bool OpenForConversion(ConversionMode mode, Path source, Path destination, int version,
                           std::string_view profileName, StreamType streamType) override;
    bool CreateProfileManager() override;
    void Close() override;
    void Destroy() override;
    bool Run() override;
    bool Pause() override;
    bool Stop() override;
    GraphState GetState() const override { return m_state; }
    bool SetRate(int rate) override;
    bool SetOwnerWindow(QWidget* owner) override;
    bool SetMessageDrain(QWidget* drain) override;
    bool SetNotifyWindow(const platform::MessageTarget& window, platform::MessageId message) override;
    std::optional<GraphEvent> GetEvent() override;
    bool FreeEventParams(const GraphEvent&) override { return true; }
    bool SetWindowPosition(const QRect& rectangle) override;
    bool SetWindowStyle(std::uint32_t style) override;
    std::optional<double> GetDuration() override;
    bool SetCurrentPosition(double seconds) override;
    std::optional<double> GetCurrentPosition() override;
    std::optional<QSize> GetVideoWindowSize() const override;
    bool GetCurrentImage(std::uint8_t* buffer, std::size_t* size, BitmapInfoHeader* header) override;
    std::optional<int> GetSystemProfileCount(int version) const override;
    bool GetSystemProfileInfo(int version, int index, ProfileInfo* info) const override;
    bool SetProfile(int version, std::optional<std::string_view> profileName) override;

private:
    static constexpr int kDefaultVersion = 7;

    // False, and the member unchanged, for a text that is too long or that C would cut short.
    static bool Store(std::string& member, Path text);

    bool CreateGraph(platform::RunResultHandler handler);
    bool HasGraph() const { return m_graph && m_state != GraphState::Unopened; }
    bool HasVideoWindow() const { return HasGraph() && m_videoWindow; }
    void ReportEnd(const platform::RunResult& result);

    bool BuildPlaybackGraphAuto();
    bool BuildPlaybackGraphManual();
    bool PrepareFrameCapture();
    bool BuildConversionGraph();
    bool AddAsfWriter();
    platform::Pin FindSourcePin(platform::MajorType type) const;
    // These two give the decoder's output pin.
    platform::Pin AddDecoder(const platform::Pin& stream, platform::MajorType type, const platform::Filter& decoder);
    platform::Pin AddFlvDecoder(const platform::Pin& stream, platform::MajorType type);
    bool Render(const platform::Pin& decoded, platform::MajorType type);
    bool ConnectToWriter(platform::MajorType type);

    GraphState m_state = GraphState::Unopened;
    std::string m_sourcePath;
    std::string m_destinationPath;
    bool m_hasProfileManager = false;
    int m_version = kDefaultVersion;
    std::string m_profileName;
    StreamType m_streamType = StreamType::AudioAndVideo;

    // Each of these uses those above it.
    EventQueue m_events{this};
    std::unique_ptr<platform::FilterGraph> m_graph;
    std::unique_ptr<platform::AsfWriter> m_writer;
    std::unique_ptr<platform::VideoWindow> m_videoWindow;
    std::unique_ptr<SampleGrabber> m_sampleGrabber;
};
