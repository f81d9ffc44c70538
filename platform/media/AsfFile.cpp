#include "platform/media/AsfFile.h"

#include "platform/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace platform {

namespace {

constexpr double kLongestLeadSeconds = 2;
constexpr int kBufferBytes = 64 * 1024;

#if LIBAVFORMAT_VERSION_MAJOR < 61
using WrittenBytes = std::uint8_t*;
#else
using WrittenBytes = const std::uint8_t*;
#endif

int WriteToFile(void* fd, WrittenBytes bytes, int count)
{
    const std::string_view block(reinterpret_cast<const char*>(bytes), count);
    return WriteAll(static_cast<UniqueFd*>(fd)->Get(), block) ? count : AVERROR(errno);
}

std::int64_t SeekInFile(void* fd, std::int64_t offset, int whence)
{
    const int file = static_cast<UniqueFd*>(fd)->Get();
    struct stat status {};
    if (whence == AVSEEK_SIZE)
        return fstat(file, &status) == 0 ? status.st_size : AVERROR(errno);
    const off_t position = lseek(file, offset, whence & ~AVSEEK_FORCE);
    return position >= 0 ? position : AVERROR(errno);
}

} // namespace

AsfFile::AsfFile()
{
    AVFormatContext* format = nullptr;
    avformat_alloc_output_context2(&format, nullptr, "asf", nullptr);
    m_format.reset(format);
}

AsfFile::~AsfFile()
{
    CloseFile();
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
    // Creating it exclusively also refuses a link, a pipe or a device at the path.
    m_fd = UniqueFd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, DEFFILEMODE));
    auto* buffer = m_fd ? static_cast<unsigned char*>(av_malloc(kBufferBytes)) : nullptr;
    if (buffer) {
        m_format->pb = avio_alloc_context(buffer, kBufferBytes, 1, &m_fd, nullptr, WriteToFile, SeekInFile);
        if (!m_format->pb)
            av_free(buffer);
    }
    if (!m_format->pb) {
        m_fd = {};
        return false;
    }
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
    const std::optional<double> length = m_sourceLength ? m_sourceLength() : std::nullopt;
    if (length && end > *length + kOverrunSeconds) {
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
    CloseFile();
    return m_error;
}

void AsfFile::CloseFile()
{
    if (!m_format || !m_format->pb)
        return;
    avio_flush(m_format->pb);
    Note(m_format->pb->error);
    av_freep(&m_format->pb->buffer);
    avio_context_free(&m_format->pb);
    Note(m_fd.Close() ? 0 : AVERROR(errno));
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
