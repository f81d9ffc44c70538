#pragma once

#include "platform/core/Handle.h"
#include "platform/core/UniqueFd.h"
#include "platform/media/FFmpeg.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace platform {

// An indexed ASF file whose streams are each written by a thread of their own.
class AsfFile {
public:
    AsfFile();
    ~AsfFile();

    // The stream's number. All streams are added before Create.
    std::optional<int> AddStream(const AVCodecContext& codec);
    // The length of the source, which no stream may pass by much. It is asked again at each packet, as a source may
    // find itself longer while it is read.
    using SourceLength = std::function<std::optional<double>()>;
    void SetSourceLength(SourceLength length) { m_sourceLength = std::move(length); }
    // Fails when anything stands at the path already: the file is new, and its writer's alone.
    bool Create(const std::string& path);

    // Waits while the stream is far ahead of another, since its packets would pile up in memory. False once the file
    // has failed.
    bool Write(AVPacket& packet, const std::stop_token& stop);
    void EndStream(int stream);
    void Fail(int error);

    // Completes and closes the file. Gives its first error as libavformat numbers it, or 0.
    int Finish();

    // The seconds written of the stream that is furthest behind.
    double Position() const;

private:
    // Encoders pad their last frame, and a stream's last sample lasts a little beyond the source's last time stamp.
    static constexpr double kOverrunSeconds = 3;

    struct Stream {
        AVRational timeBase;
        double written = 0;
        bool ended = false;
    };

    double PositionLocked() const;
    void Note(int result);

    void CloseFile();

    mutable std::mutex m_mutex;
    UniqueFd m_fd;
    std::condition_variable_any m_advanced;
    Handle<AVFormatContext, avformat_free_context> m_format;
    std::vector<Stream> m_streams;
    SourceLength m_sourceLength;
    bool m_begun = false;
    int m_error = 0;
};

} // namespace platform
