#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Reads the tags of an FLV file: an 11-byte header, the data, and the tag's size again. Nothing in it is trusted: a
// damaged tag is passed over to the next intact one, bytes after the last one are passed over, a time stamp that the
// stream's next tags contradict is mended, a clock that restarted is followed, and the file's length is read from its
// last tags, whatever its metadata says.
namespace platform {

// Reads up to the span's size at an offset, and tells how much it read.
using ReadAt = std::function<std::size_t(std::uint64_t offset, std::span<char> space)>;

enum class FlvStream : std::uint8_t { Audio = 8, Video = 9 };

struct FlvTag {
    // From the file's origin.
    std::int64_t milliseconds = 0;
    // When its picture is shown, which H.264 states apart from when it is decoded; the same for any other tag.
    std::int64_t presented = 0;
    // The codec byte and all that follows it; never empty.
    std::string body;
};

// The codec that a tag's data names, by its first byte.
std::uint8_t CodecOf(FlvStream stream, std::string_view body);
// Whether a tag of AAC or H.264 holds its codec's setup, and is long enough to hold one.
bool HoldsSetup(FlvStream stream, const FlvTag& tag);

class FlvFile;

// Gives the bytes of a file through a window, since its tags are read a few bytes at a time.
class FlvBytes {
public:
    explicit FlvBytes(const FlvFile& file);

    // Up to `count` bytes, fewer at the end of the file. Valid until the next call.
    std::string_view Get(std::uint64_t offset, std::size_t count);
    // The same, without moving the window: for a glance far ahead, as where damage is searched for the next tag.
    std::string_view Glance(std::uint64_t offset, std::size_t count);

private:
    const FlvFile& m_file;
    std::uint64_t m_start = 0;
    std::string m_window;
    std::string m_glance;
};

// Puts the stamps of one stream on one time line. A stamp that breaks the stream's pace is believed only when the
// stream's next tags follow it: then a step back is a clock that restarted, and what follows goes on from where the
// stream had come, while a step ahead is a real pause. A stamp that the next tags contradict, as damage leaves one or a
// few alike, is mended to the stream's pace. So no time goes back, and no few damaged stamps lengthen a file.
class FlvClock {
public:
    // The stamp of the stream's tag after the next `n`, as far as the file has them. Asked only where a stamp breaks
    // the stream's pace, or for the stream's first.
    using Ahead = std::function<std::optional<std::int64_t>(std::size_t n)>;
    // What to add to the stamps after a restart, given the stamp and where the stream had come.
    using Restart = std::function<std::int64_t(std::int64_t stamp, std::int64_t reached)>;

    // The stamp's time.
    std::int64_t Place(std::int64_t stamp, const Ahead& ahead, const Restart& restart);
    // The time that a stream's first stamp is placed at: no later than the next ones, as a stream cannot go back from
    // its beginning, and one that is later is damaged.
    static std::int64_t First(std::int64_t stamp, const Ahead& ahead);
    bool Started() const { return m_stamp.has_value(); }

    std::int64_t Time() const { return m_time; }
    // How long the stream's tags last, as their stamps have told so far.
    std::int64_t Step() const { return m_step; }
    // What the restarts so far add to the stamps.
    std::int64_t Offset() const { return m_offset; }

private:
    // Whether the next tags go on from `stamp` rather than from `expected`.
    bool Follow(std::int64_t stamp, std::int64_t expected, const Ahead& ahead) const;

    // The last stamp, as the stream's pace had it.
    std::optional<std::int64_t> m_stamp;
    std::int64_t m_time = 0;
    std::int64_t m_step = 0;
    std::int64_t m_offset = 0;
};

// The clocks of both streams, which are told the stamps in the order of the file. Where all streams restart their
// clocks together, what follows goes on from where the file had come, for all alike, so that they stay in step; where
// only one does, that one goes on from there.
class FlvTimeline {
public:
    // The stamp of a stream's tag after the next `n`.
    using Ahead = std::function<std::optional<std::int64_t>(FlvStream stream, std::size_t n)>;

    std::int64_t Place(FlvStream stream, std::int64_t stamp, const Ahead& ahead);
    const FlvClock& Clock(FlvStream stream) const { return m_clocks[Slot(stream)]; }

private:
    static int Slot(FlvStream stream) { return stream == FlvStream::Audio ? 0 : 1; }

    FlvClock m_clocks[2];
    // The last restart, which the other stream follows when it restarts alike.
    struct Restart {
        std::int64_t stamp = 0;
        std::int64_t offset = 0;
        bool followed[2] = {};
    };
    std::optional<Restart> m_restart;
};

// The tags of one stream, in the order of the file. Its index of key frames is all that grows with the file.
class FlvStreamReader {
public:
    // A stream that has no tag before `limit` ends there.
    FlvStreamReader(std::shared_ptr<const FlvFile> file, FlvStream stream, std::uint64_t limit = UINT64_MAX);

    // None at the end of the stream.
    std::optional<FlvTag> Next();

    // Goes to the last key frame at or before a time from the file's origin.
    void Seek(std::int64_t milliseconds);

private:
    friend class FlvFile;

    struct Header {
        FlvStream stream = FlvStream::Audio;
        std::uint64_t offset = 0;
        std::int64_t stamp = 0;
        std::uint32_t size = 0;
        bool keyFrame = false;
        // By how much an H.264 picture is shown after it is decoded.
        std::int64_t shownAfter = 0;
        // Whether it holds sound or a picture, rather than a codec's setup or the end of its sequence, whose stamps say
        // nothing of the stream's pace.
        bool media = true;
    };
    struct Placed {
        Header header;
        // On the file's time line, before the origin is taken off.
        std::int64_t time = 0;
    };
    struct IndexEntry {
        std::int64_t milliseconds;
        std::uint64_t offset;
        // As it was before the entry's tag, which a reading from there places again.
        FlvTimeline timeline;
    };

    // The next tag of the stream, placed on the file's time line, as the other stream's tags before it are.
    std::optional<Placed> Advance();
    // The tag's time on the file's time line, which its stream's clock gives.
    std::int64_t Place(const Header& header);
    // Appends the next tag of sound or picture, as the file states it, to those read ahead. False at the end.
    bool NextHeader();
    // The stamp of the `n`th tag of a stream after the current one.
    std::optional<std::int64_t> Ahead(FlvStream stream, std::size_t n);
    // From an entry of the index, or from the beginning.
    void Restart(const IndexEntry* entry);

    const std::shared_ptr<const FlvFile> m_file;
    const FlvStream m_stream;
    const std::uint64_t m_limit;
    FlvBytes m_bytes;
    std::uint64_t m_offset = 0;
    // Tags read ahead of the current one, whose stamps tell whether its own can be true.
    std::deque<Header> m_ahead;
    // Whether the offset follows a tag, which vouches for what stands there.
    bool m_followsATag = true;
    FlvTimeline m_timeline;
    // Where each stream has got to, on the file's time line, with the last tag's own length.
    std::int64_t m_reached[2] = {INT64_MIN, INT64_MIN};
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
    // In milliseconds. It grows where a reading of the streams meets a clock that restarted, as only the whole file
    // could tell that at once.
    std::optional<std::int64_t> Duration() const;

    std::unique_ptr<FlvStreamReader> ReadStream(FlvStream stream) const;

private:
    friend class FlvBytes;
    friend class FlvStreamReader;

    static int Slot(FlvStream stream) { return stream == FlvStream::Audio ? 0 : 1; }

    void FindStreams(const std::shared_ptr<const FlvFile>& self);
    void FindLength(const std::shared_ptr<const FlvFile>& self);
    // Where a stream has got to, on the file's time line: the file lasts at least as long.
    void Reach(std::int64_t time) const;
    // A stream's clock restarted: its tags in the tail go on by as much.
    void Restarted(FlvStream stream, const FlvClock& clock) const;

    ReadAt m_read;
    std::uint64_t m_size;
    std::uint64_t m_firstTag = 0;
    // The earliest time of either stream, on the file's time line.
    std::int64_t m_origin = 0;
    std::optional<FlvTag> m_first[2];
    std::optional<FlvTag> m_setup[2];
    // Where each stream ends in its last tags, by their own stamps, and as if no clock had restarted before them.
    std::array<std::optional<std::int64_t>, 2> m_tailEnd;
    mutable std::atomic<std::int64_t> m_end = INT64_MIN;
};

} // namespace platform
