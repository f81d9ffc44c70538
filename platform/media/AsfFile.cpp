#include "platform/media/AsfFile.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace platform {

namespace {

constexpr double kLongestLeadSeconds = 2;

} // namespace

AsfFile::AsfFile()
{
    AVFormatContext* format = nullptr;
    avformat_alloc_output_context2(&format, nullptr, "asf", nullptr);
    m_format.reset(format);
}

AsfFile::~AsfFile()
{
    if (m_format)
        avio_closep(&m_format->pb);
}

std::optional<int> AsfFile::AddStream(const AVCodecContext& codec)
{
    AVStream* stream = m_format ? avformat_new_stream(m_format.get(), nullptr) : nullptr;
    if (!stream || avcodec_parameters_from_context(stream->codecpar, &codec) < 0)
        return std::nullopt;
    stream->time_base = codec.time_base;
    stream->avg_frame_rate = codec.framerate;
    m_streams.push_back({codec.time_base});
    return stream->index;
}

bool AsfFile::Create(const std::string& path)
{
    // Opening a pipe would wait for a reader. The prefix keeps a name from being taken for a URL.
    std::error_code error;
    if (std::filesystem::is_fifo(path, error) ||
        avio_open(&m_format->pb, ("file:" + path).c_str(), AVIO_FLAG_WRITE) < 0)
        return false;
    // Otherwise every packet costs a system call.
    m_format->flush_packets = 0;
    return true;
}

bool AsfFile::Write(AVPacket& packet, const std::stop_token& stop)
{
    std::unique_lock lock(m_mutex);
    Stream& stream = m_streams[packet.stream_index];
    m_advanced.wait(lock, stop,
                    [&] { return m_error != 0 || stream.written <= PositionLocked() + kLongestLeadSeconds; });
    if (m_error == 0 && !std::exchange(m_begun, true))
        Note(avformat_write_header(m_format.get(), nullptr));
    if (m_error != 0)
        return false;

    // No input may make the file outlast its source: a stream that would pass the source's length by more than 3 s
    // (kOverrunSeconds) ends the file there instead, which is reported as damaged, as one whose rest cannot be read.
    const double end = static_cast<double>(packet.pts + packet.duration) * av_q2d(stream.timeBase);
    if (m_longest && end > *m_longest) {
        Note(AVERROR_INVALIDDATA);
        return false;
    }
    stream.written = end;
    av_packet_rescale_ts(&packet, stream.timeBase, m_format->streams[packet.stream_index]->time_base);
    Note(av_interleaved_write_frame(m_format.get(), &packet));
    return m_error == 0;
}

void AsfFile::EndStream(int stream)
{
    const std::lock_guard lock(m_mutex);
    m_streams[stream].ended = true;
    m_advanced.notify_all();
}

void AsfFile::Fail(int error)
{
    const std::lock_guard lock(m_mutex);
    Note(error);
}

int AsfFile::Finish()
{
    const std::lock_guard lock(m_mutex);
    Note(m_begun ? av_write_trailer(m_format.get()) : AVERROR_INVALIDDATA);
    Note(avio_closep(&m_format->pb));
    return m_error;
}

double AsfFile::Position() const
{
    const std::lock_guard lock(m_mutex);
    return PositionLocked();
}

double AsfFile::PositionLocked() const
{
    double position = 0;
    for (const Stream& stream : m_streams)
        position = std::max(position, stream.written);
    for (const Stream& stream : m_streams) {
        if (!stream.ended)
            position = std::min(position, stream.written);
    }
    return position;
}

void AsfFile::Note(int result)
{
    if (result < 0 && m_error == 0)
        m_error = result;
    m_advanced.notify_all();
}

} // namespace platform
