#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Reads the tags of an FLV file: an 11-byte header, the data, and the tag's size again. Nothing in it is trusted: a
// damaged tag is passed over to the next intact one, a time stamp that the stream's next tag contradicts is mended, and
// the file's length is read from its last tags, whatever its metadata says.
namespace platform {

// Reads up to the span's size at an offset, and tells how much it read.
using ReadAt = std::function<std::size_t(std::uint64_t offset, std::span<char> space)>;

enum class FlvStream : std::uint8_t { Audio = 8, Video = 9 };

struct FlvTag {
    // From the file's origin.
    std::int64_t milliseconds = 0;
    // The codec byte and all that follows it; never empty.
    std::string body;
};

// Why a stream has no further tag.
enum class FlvEnd : std::uint8_t { None, Complete, Damaged };

class FlvFile;

// Gives the bytes of a file through a window, since its tags are read a few bytes at a time.
class FlvBytes {
public:
    explicit FlvBytes(const FlvFile& file);

    // Up to `count` bytes, fewer at the end of the file. Valid until the next call.
    std::string_view Get(std::uint64_t offset, std::size_t count);

private:
    const FlvFile& m_file;
    std::uint64_t m_start = 0;
    std::string m_window;
};

// The tags of one stream, in the order of the file. Its index of key frames is all that grows with the file.
class FlvStreamReader {
public:
    // A stream that has no tag before `limit` ends there.
    FlvStreamReader(std::shared_ptr<const FlvFile> file, FlvStream stream, std::uint64_t limit = UINT64_MAX);

    // None at the end of the stream, whose cause `End` then gives.
    std::optional<FlvTag> Next();
    FlvEnd End() const { return m_end; }

    // Goes to the last key frame at or before a time from the file's origin.
    void Seek(std::int64_t milliseconds);

private:
    struct Header {
        std::uint64_t offset = 0;
        std::int64_t milliseconds = 0;
        std::uint32_t size = 0;
        bool keyFrame = false;
    };
    struct IndexEntry {
        std::int64_t milliseconds;
        std::uint64_t offset;
    };

    // The next tag of the stream with its time mended, and the file's time of it.
    std::optional<Header> Advance();
    // Puts a tag's time between its stream's previous time and the file's end. False for sound that goes back.
    bool Mend(Header& current) const;
    // The next tag of the stream as the file states it.
    std::optional<Header> NextHeader();
    // From an entry of the index, or from the beginning.
    void Restart(const IndexEntry* entry);

    const std::shared_ptr<const FlvFile> m_file;
    const FlvStream m_stream;
    const std::uint64_t m_limit;
    FlvBytes m_bytes;
    std::uint64_t m_offset = 0;
    bool m_started = false;
    // The tag after the current one, whose time tells whether the current one's can be true.
    std::optional<Header> m_ahead;
    FlvEnd m_aheadEnd = FlvEnd::None;
    std::optional<std::int64_t> m_previous;
    FlvEnd m_end = FlvEnd::None;
    std::vector<IndexEntry> m_index;
};

class FlvFile : public std::enable_shared_from_this<FlvFile> {
public:
    // Null when the bytes do not begin like an FLV file, or their beginning holds neither sound nor picture.
    static std::shared_ptr<const FlvFile> Open(ReadAt read, std::uint64_t size);
    static std::shared_ptr<const FlvFile> Open(const std::string& path);

    FlvFile(ReadAt read, std::uint64_t size) : m_read(std::move(read)), m_size(size) {}

    // The first tag of a stream, which states its format.
    const std::optional<FlvTag>& First(FlvStream stream) const { return m_first[Slot(stream)]; }
    // The first tag that holds the codec's setup, as H.264 and AAC need.
    const std::optional<FlvTag>& Setup(FlvStream stream) const { return m_setup[Slot(stream)]; }
    // In milliseconds; none when no intact tag is near the end.
    std::optional<std::int64_t> Duration() const { return m_duration; }

    std::unique_ptr<FlvStreamReader> ReadStream(FlvStream stream) const;

private:
    friend class FlvBytes;
    friend class FlvStreamReader;

    static int Slot(FlvStream stream) { return stream == FlvStream::Audio ? 0 : 1; }

    void FindStreams(const std::shared_ptr<const FlvFile>& self);
    void FindLength();
    // Of any two neighbouring tags whose times are near each other, read through the whole file.
    std::int64_t LatestTime() const;

    ReadAt m_read;
    std::uint64_t m_size;
    std::uint64_t m_firstTag = 0;
    // The earliest time of either stream, as the file states it.
    std::int64_t m_origin = 0;
    std::optional<FlvTag> m_first[2];
    std::optional<FlvTag> m_setup[2];
    std::optional<std::int64_t> m_duration;
};

} // namespace platform
