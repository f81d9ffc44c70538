#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Messages.h"

#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Posted to the notify window when events wait. Its data is the CMediaGraph*; none arrives after Close.
inline constexpr platform::MessageId WM_MEDIAGRAPH_EVENT = 3031;

// The longest path or profile name that a graph takes, in characters.
inline constexpr std::size_t kMaxMediaPath = 259;

enum class GraphState { Unopened = 0, Running = 1, Paused = 2, Stopped = 3 };
enum class ConversionMode { Empty = 0, WindowsMedia = 1 };
enum class StreamType : std::int32_t { Audio = 0, Video = 1, AudioAndVideo = 2, Neither = 3 };

enum GraphEventCode { EC_COMPLETE = 1, EC_ERRORABORT = 3 };

struct GraphEvent {
    GraphEventCode code = EC_COMPLETE;
    // For EC_ERRORABORT, the domain and the number of the error.
    long param1 = 0;
    long param2 = 0;
};

// The style of a video window that lies inside its owner and is clipped by it.
inline constexpr std::uint32_t kChildVideoWindow = 0x46000000;

// Filled in two calls: the first gives the lengths, the second the texts, into buffers of length + 1 bytes.
// The figures of a stream that the profile lacks are left as they were.
struct ProfileInfo {
    StreamType nStreamType = StreamType::Audio;
    std::uint32_t nNameLength = 0;
    char* pszName = nullptr;
    std::uint32_t nDescriptionLength = 0;
    char* pszDescription = nullptr;
    std::uint16_t nChannels = 0;
    std::uint32_t nSamplesPerSec = 0;
    std::uint16_t wBitsPerSample = 0;
    std::uint32_t dwVideoBitRate = 0;
    // In units of 100 ns.
    float fAvgTimePerFrame = 0;
    std::uint16_t wWidth = 0;
    std::uint16_t wHeight = 0;
};

inline constexpr std::uint32_t BI_RGB = 0;

// The 40 bytes that describe the pixels of a .bmp file. A positive height means that the bottom row comes first.
struct BitmapInfoHeader {
    std::uint32_t biSize = 0;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    std::uint16_t biPlanes = 0;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = BI_RGB;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

// Plays or converts one file, or lists the system profiles. It is opened once, and used on the UI thread only.
class CMediaGraph {
public:
    // An absent path stands for the one that was given last.
    using Path = std::optional<std::string_view>;

    // With frame capture, a file without video is refused.
    virtual bool OpenForPlayback(Path path, bool frameCapture) = 0;
    // The destination keeps its content until Run creates it. One that is the source file itself is refused.
    virtual bool OpenForConversion(ConversionMode mode, Path source, Path destination, int version,
                                   std::string_view profileName, StreamType streamType) = 0;
    // Comes before GetSystemProfileCount and GetSystemProfileInfo.
    virtual bool CreateProfileManager() = 0;
    virtual void Close() = 0;
    virtual void Destroy() = 0;

    virtual bool Run() = 0;
    // Only while running.
    virtual bool Pause() = 0;
    // Also ends the file of a conversion, so that it plays as far as it got.
    virtual bool Stop() = 0;
    virtual GraphState GetState() const = 0;
    // The rate lasts over pauses and seeks.
    virtual bool SetRate(int rate) = 0;

    // The video window becomes a child of the owner, which may be reparented or destroyed at any time.
    virtual bool SetOwnerWindow(QWidget* owner) = 0;
    // The drain gets the mouse and key events of the video window, in its own coordinates. Only while stopped.
    virtual bool SetMessageDrain(QWidget* drain) = 0;
    virtual bool SetNotifyWindow(const platform::MessageTarget& window, platform::MessageId message) = 0;
    // The oldest event; never waits.
    virtual std::optional<GraphEvent> GetEvent() = 0;
    virtual bool FreeEventParams(const GraphEvent& event) = 0;
    // In the owner's coordinates. The picture keeps its proportions inside, on black.
    virtual bool SetWindowPosition(const QRect& rectangle) = 0;
    virtual bool SetWindowStyle(std::uint32_t style) = 0;

    // In seconds.
    virtual std::optional<double> GetDuration() = 0;
    virtual bool SetCurrentPosition(double seconds) = 0;
    virtual std::optional<double> GetCurrentPosition() = 0;

    virtual std::optional<QSize> GetVideoWindowSize() const = 0;
    // The frame on show at its own size, 32-bit BI_RGB; only while running with frame capture. Without a buffer and
    // a header it stores the frame's byte size in `size`; with a buffer, `size` is the buffer's capacity.
    virtual bool GetCurrentImage(std::uint8_t* buffer, std::size_t* size, BitmapInfoHeader* header) = 0;

    // The versions are 4, 7, 8 and 9; any other number stands for 7.
    virtual std::optional<int> GetSystemProfileCount(int version) const = 0;
    virtual bool GetSystemProfileInfo(int version, int index, ProfileInfo* info) const = 0;
    virtual bool SetProfile(int version, std::optional<std::string_view> profileName) = 0;

protected:
    ~CMediaGraph() = default;
};

// A new CMediaGraph, or null when there is no memory for it.
extern "C" [[gnu::visibility("default")]] void* VantrelCreateInstance();

inline void ReleaseMediaGraph(CMediaGraph* graph)
{
    graph->Stop();
    graph->Close();
    graph->Destroy();
}

using MediaGraphPtr = platform::Handle<CMediaGraph, ReleaseMediaGraph>;

inline MediaGraphPtr CreateMediaGraph()
{
    return MediaGraphPtr(static_cast<CMediaGraph*>(VantrelCreateInstance()));
}

// Lays the video window of a graph that is opened, and not yet running, over the contents of a widget.
inline void HostVideoWindow(CMediaGraph& graph, QWidget& host)
{
    graph.SetOwnerWindow(&host);
    graph.SetMessageDrain(&host);
    graph.SetWindowPosition(host.contentsRect());
    graph.SetWindowStyle(kChildVideoWindow);
}
