#include "platform/media/FlvReader.h"

#include "platform/core/UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace platform {

namespace {

constexpr std::size_t kFileHeaderSize = 9;
constexpr std::size_t kHeaderSize = 11;
constexpr std::size_t kTrailerSize = 4;
constexpr std::uint8_t kScriptTag = 18;
constexpr std::size_t kWindowSize = 64 * 1024;
// How far into the file a stream is looked for; a file that has none so far is taken to have none.
constexpr std::uint64_t kStreamSearchBytes = 16 << 20;
// How far from its end the file's last tags are looked for at first.
constexpr std::uint64_t kTailBytes = 1 << 20;
// Sound has no key frames; any tag is a place to begin.
constexpr std::int64_t kSoundIndexStep = 1000;
constexpr std::uint8_t kKeyFrame = 1;
constexpr std::uint8_t kCommandFrame = 5;
constexpr std::uint8_t kFrameTypeShift = 4;

// How far a stamp may fall behind the stream's pace, or run ahead of it, and still be taken as it stands: stamps
// jitter, sound may pause, and a picture may stand for a second.
constexpr std::int64_t kJitterMilliseconds = 500;
constexpr std::int64_t kLeapMilliseconds = 1000;
// How much the intervals of a stream's stamps vary by rounding alone.
constexpr std::int64_t kStepJitterMilliseconds = 50;
// How many of the next tags must follow a stamp that breaks the pace; fewer alike are damage.
constexpr std::size_t kFollowingTags = 6;
// H.264 shows a picture this long at most after it is decoded; a larger offset is damage.
constexpr std::int64_t kLongestShowingDelay = 1000;

namespace codec {
constexpr std::uint8_t kAac = 10;
constexpr std::uint8_t kH264 = 7;
constexpr std::uint8_t kSetupPacket = 0;
constexpr std::uint8_t kFramePacket = 1;
// An AAC setup holds two bytes at least, and an H.264 one seven, after the codec's byte, the packet's type and, for
// H.264, the composition offset.
constexpr std::size_t kShortestAacSetup = 2 + 2;
constexpr std::size_t kShortestH264Setup = 5 + 7;
} // namespace codec

std::uint32_t BigEndian(std::string_view bytes)
{
    std::uint32_t value = 0;
    for (const unsigned char byte : bytes)
        value = value << 8 | byte;
    return value;
}

struct TagHeader {
    std::uint8_t type = 0;
    std::uint32_t size = 0;
    std::int64_t milliseconds = 0;
};

// The header of a tag of a kind that a file can hold. Script data does not interest us, but it is part of the chain.
// Its stream number is always 0 by the format, but some writers put others there, and it says nothing.
std::optional<TagHeader> ParseHeader(std::string_view bytes)
{
    if (bytes.size() < kHeaderSize)
        return std::nullopt;
    const auto type = static_cast<std::uint8_t>(bytes[0]);
    if (type != static_cast<std::uint8_t>(FlvStream::Audio) && type != static_cast<std::uint8_t>(FlvStream::Video) &&
        type != kScriptTag)
        return std::nullopt;
    // The fourth byte of the time holds its highest bits.
    const std::uint32_t time = BigEndian(bytes.substr(4, 3)) | BigEndian(bytes.substr(7, 1)) << 24;
    return TagHeader{type, BigEndian(bytes.substr(1, 3)), time};
}

std::uint64_t EndOf(std::uint64_t offset, const TagHeader& header)
{
    return offset + kHeaderSize + header.size + kTrailerSize;
}

// Whether a tag of the header can stand at an offset: its data fits, and its size is stated again after it. Where the
// size after it is wrong, as some writers state it, that many further headers must follow, each fitting the file.
bool Vouched(FlvBytes& bytes, std::uint64_t fileSize, std::uint64_t at, TagHeader header, int following)
{
    const auto fits = [fileSize](std::uint64_t at, const TagHeader& header) {
        return at + kHeaderSize + header.size <= fileSize;
    };
    if (!fits(at, header))
        return false;
    std::uint64_t end = EndOf(at, header);
    std::string_view after = bytes.Glance(end - kTrailerSize, kTrailerSize + kHeaderSize);
    // A file may be cut off after the data.
    if (after.size() < kTrailerSize || BigEndian(after.substr(0, kTrailerSize)) == kHeaderSize + header.size)
        return true;
    for (int n = 1;; ++n) {
        if (n > following)
            return false;
        if (after.size() < kTrailerSize + kHeaderSize)
            return true;
        const auto next = ParseHeader(after.substr(kTrailerSize));
        if (!next || !fits(end, *next))
            return false;
        if (n == following)
            return true;
        end = EndOf(end, *next);
        after = bytes.Glance(end - kTrailerSize, kTrailerSize + kHeaderSize);
    }
}

// Finds the tag at an offset, or the next intact one after damage there, and moves the offset to it. False where no
// tag follows: a file that is cut off ends in the midst of its last tag, and some end in other bytes.
//
// Where the offset follows a tag, the chain vouches for it, and two more headers after it will do for its size stated
// again. Elsewhere only a tag whose size is stated again is taken, since damage may look like headers, and each that it
// holds is passed over at the cost of one glance.
bool FindTag(FlvBytes& bytes, std::uint64_t fileSize, std::uint64_t& offset, TagHeader& found, bool followsATag)
{
    constexpr int kVouchingTags = 2;
    if (followsATag && offset + kHeaderSize <= fileSize) {
        const auto header = ParseHeader(bytes.Get(offset, kHeaderSize));
        if (header && offset + kHeaderSize + header->size > fileSize)
            return false;
        if (header && Vouched(bytes, fileSize, offset, *header, kVouchingTags)) {
            found = *header;
            return true;
        }
    }
    for (std::uint64_t at = followsATag ? offset + 1 : offset; at + kHeaderSize <= fileSize; ++at) {
        const auto header = ParseHeader(bytes.Get(at, kHeaderSize));
        if (header && Vouched(bytes, fileSize, at, *header, 0)) {
            offset = at;
            found = *header;
            return true;
        }
    }
    offset = fileSize;
    return false;
}

} // namespace

std::uint8_t CodecOf(FlvStream stream, std::string_view body)
{
    const auto byte = body.empty() ? 0 : static_cast<std::uint8_t>(body[0]);
    return stream == FlvStream::Audio ? byte >> 4 : byte & 0x0f;
}

FlvBytes::FlvBytes(const FlvFile& file) : m_file(file) {}

std::string_view FlvBytes::Get(std::uint64_t offset, std::size_t count)
{
    if (offset < m_start || offset + count > m_start + m_window.size()) {
        m_window.resize(std::max(count, kWindowSize));
        m_window.resize(m_file.m_read(offset, m_window));
        m_start = offset;
    }
    const std::uint64_t skip = offset - m_start;
    return std::string_view(m_window).substr(std::min<std::uint64_t>(skip, m_window.size()), count);
}

std::string_view FlvBytes::Glance(std::uint64_t offset, std::size_t count)
{
    if (offset >= m_start && offset + count <= m_start + m_window.size())
        return Get(offset, count);
    m_glance.resize(count);
    m_glance.resize(m_file.m_read(offset, m_glance));
    return m_glance;
}

std::int64_t FlvClock::Place(std::int64_t stamp, const Ahead& ahead, const Restart& restart)
{
    if (!m_stamp) {
        m_stamp = m_time = First(stamp, ahead);
        return m_time;
    }
    const std::int64_t expected = *m_stamp + m_step;
    const std::int64_t change = stamp - expected;
    if (change < -kJitterMilliseconds || change > kLeapMilliseconds) {
        if (!Follow(stamp, expected, ahead)) {
            m_stamp = expected;
            m_time += m_step;
            return m_time;
        }
        if (change < 0)
            m_offset = restart(stamp, m_time + m_step);
    } else if (const std::int64_t interval = stamp - *m_stamp;
               interval > 0 && (m_step == 0 || interval <= 2 * m_step + kStepJitterMilliseconds)) {
        // A pause within the pace is not how long the tags last.
        m_step = std::min(interval, kLeapMilliseconds);
    }
    m_stamp = stamp;
    m_time = std::max(m_time, stamp + m_offset);
    return m_time;
}

std::int64_t FlvClock::First(std::int64_t stamp, const Ahead& ahead)
{
    for (std::size_t n = 0; n < kFollowingTags; ++n)
        stamp = std::min(stamp, ahead(n).value_or(stamp));
    return stamp;
}

bool FlvClock::Follow(std::int64_t stamp, std::int64_t expected, const Ahead& ahead) const
{
    for (std::size_t n = 0; n < kFollowingTags; ++n) {
        const std::optional<std::int64_t> next = ahead(n);
        const auto pace = static_cast<std::int64_t>(n + 1) * m_step;
        if (!next || std::abs(*next - stamp - pace) >= std::abs(*next - expected - pace))
            return false;
    }
    return true;
}

std::int64_t FlvTimeline::Place(FlvStream stream, std::int64_t stamp, const Ahead& ahead)
{
    const int slot = Slot(stream);
    const auto restart = [&](std::int64_t restamp, std::int64_t reached) {
        // The other stream restarted alike a moment ago: the two go on together.
        if (m_restart && !m_restart->followed[slot] && std::abs(restamp - m_restart->stamp) <= kLeapMilliseconds) {
            m_restart->followed[slot] = true;
            return std::max(m_restart->offset, reached - restamp);
        }
        // Where the other stream restarts alike, both go on so that neither goes back and each keeps its place
        // against the other, as they were recorded.
        std::int64_t offset = reached - restamp;
        for (const FlvStream other : {FlvStream::Audio, FlvStream::Video}) {
            const FlvClock& clock = m_clocks[Slot(other)];
            if (other == stream || !clock.Started())
                continue;
            const std::optional<std::int64_t> next = ahead(other, 0);
            const bool alike = next && std::abs(*next - restamp) <= kLeapMilliseconds;
            offset = std::max(offset, clock.Time() + clock.Step() - (alike ? *next : restamp));
        }
        m_restart = Restart{.stamp = restamp, .offset = offset};
        m_restart->followed[slot] = true;
        return m_restart->offset;
    };
    return m_clocks[slot].Place(
        stamp, [&](std::size_t n) { return ahead(stream, n); }, restart);
}

FlvStreamReader::FlvStreamReader(std::shared_ptr<const FlvFile> file, FlvStream stream, std::uint64_t limit)
    : m_file(std::move(file)), m_stream(stream), m_limit(limit), m_bytes(*m_file), m_offset(m_file->m_firstTag)
{}

std::optional<FlvTag> FlvStreamReader::Next()
{
    const std::optional<Placed> placed = Advance();
    if (!placed)
        return std::nullopt;
    const std::int64_t time = placed->time - m_file->m_origin;
    FlvTag tag{.milliseconds = time, .presented = time + placed->header.shownAfter};
    tag.body = m_bytes.Get(placed->header.offset + kHeaderSize, placed->header.size);
    return tag;
}

std::optional<FlvStreamReader::Placed> FlvStreamReader::Advance()
{
    while (!m_ahead.empty() || (NextHeader() && !m_ahead.empty())) {
        const Header current = m_ahead.front();
        m_ahead.pop_front();
        const FlvTimeline before = m_timeline;
        const FlvStream stream = current.stream;
        const std::int64_t time = Place(current);
        const FlvClock& clock = m_timeline.Clock(stream);
        if (clock.Offset() != before.Clock(stream).Offset())
            m_file->Restarted(stream, clock);
        std::int64_t& reached = m_reached[FlvFile::Slot(stream)];
        reached = std::max(reached, time + current.shownAfter + clock.Step());
        m_file->Reach(reached);
        if (stream != m_stream)
            continue;

        const bool indexed = m_stream == FlvStream::Audio
                                 ? m_index.empty() || time >= m_index.back().milliseconds + kSoundIndexStep
                                 : current.keyFrame;
        if (indexed &&
            (m_index.empty() || (current.offset > m_index.back().offset && time > m_index.back().milliseconds)))
            m_index.push_back({time, current.offset, before});
        return Placed{current, time};
    }
    return std::nullopt;
}

std::int64_t FlvStreamReader::Place(const Header& header)
{
    // A setup goes where its stream stands, or where its stream's first sound or picture will. Where none follows, the
    // stream's clock is the setups' own.
    const FlvClock& clock = m_timeline.Clock(header.stream);
    const std::optional<std::int64_t> first = header.media || clock.Started() ? std::nullopt : Ahead(header.stream, 0);
    if (!header.media && clock.Started())
        return clock.Time();
    if (first)
        return FlvClock::First(*first, [&](std::size_t n) { return Ahead(header.stream, n + 1); });
    return m_timeline.Place(header.stream, header.stamp,
                            [this](FlvStream stream, std::size_t n) { return Ahead(stream, n); });
}

std::optional<std::int64_t> FlvStreamReader::Ahead(FlvStream stream, std::size_t n)
{
    for (std::size_t i = 0;; ++i) {
        if (i == m_ahead.size() && !NextHeader())
            return std::nullopt;
        if (m_ahead[i].stream == stream && m_ahead[i].media && n-- == 0)
            return m_ahead[i].stamp;
    }
}

// Appends the next tag to those read ahead. False at the end.
bool FlvStreamReader::NextHeader()
{
    TagHeader header;
    while (m_offset < m_limit && FindTag(m_bytes, m_file->m_size, m_offset, header, m_followsATag)) {
        m_followsATag = true;
        const std::uint64_t offset = m_offset;
        m_offset = EndOf(offset, header);
        // A tag without data, as some recorders write, says nothing, and a video command frame holds no picture.
        if (header.type == kScriptTag || header.size == 0)
            continue;
        const auto stream = static_cast<FlvStream>(header.type);
        const std::string_view start = m_bytes.Get(offset + kHeaderSize, std::min<std::size_t>(header.size, 5));
        const auto frameType = static_cast<std::uint8_t>(start[0]) >> kFrameTypeShift;
        if (stream == FlvStream::Video && frameType == kCommandFrame)
            continue;
        Header found{stream, offset, header.milliseconds, header.size,
                     stream == FlvStream::Audio || frameType == kKeyFrame};
        const std::uint8_t codec = CodecOf(stream, start);
        if (codec == (stream == FlvStream::Audio ? codec::kAac : codec::kH264))
            found.media = start.size() > 1 && static_cast<std::uint8_t>(start[1]) == codec::kFramePacket;
        if (stream == FlvStream::Video && codec == codec::kH264 && start.size() == 5 && found.media) {
            constexpr std::int32_t kSignBit = 1 << 23;
            const auto raw = static_cast<std::int32_t>(BigEndian(start.substr(2, 3)));
            found.shownAfter =
                std::clamp<std::int64_t>(raw >= kSignBit ? raw - 2 * kSignBit : raw, 0, kLongestShowingDelay);
        }
        m_ahead.push_back(found);
        return true;
    }
    // Nothing follows, however often it is asked.
    m_offset = m_limit;
    return false;
}

void FlvStreamReader::Restart(const IndexEntry* entry)
{
    m_offset = entry ? entry->offset : m_file->m_firstTag;
    m_followsATag = true;
    m_ahead.clear();
    // The stream goes on as it was read before, with the same times and the same tags.
    m_timeline = entry ? entry->timeline : FlvTimeline();
}

void FlvStreamReader::Seek(std::int64_t milliseconds)
{
    const std::int64_t target = milliseconds + m_file->m_origin;
    const auto after = [target](const IndexEntry& entry) { return entry.milliseconds > target; };
    // The index holds what has been read; beyond that only the headers need to be.
    if (m_index.empty() || !after(m_index.back())) {
        Restart(m_index.empty() ? nullptr : &m_index.back());
        while (const std::optional<Placed> placed = Advance()) {
            if (placed->time > target)
                break;
        }
    }
    const auto next = std::ranges::find_if(m_index, after);
    Restart(next == m_index.begin() ? nullptr : &*std::prev(next));
}

bool HoldsSetup(FlvStream stream, const FlvTag& tag)
{
    const std::uint8_t codec = CodecOf(stream, tag.body);
    const bool needsSetup = codec == (stream == FlvStream::Audio ? codec::kAac : codec::kH264);
    return needsSetup &&
           tag.body.size() >= (codec == codec::kAac ? codec::kShortestAacSetup : codec::kShortestH264Setup) &&
           static_cast<std::uint8_t>(tag.body[1]) == codec::kSetupPacket;
}

std::shared_ptr<const FlvFile> FlvFile::Open(ReadAt read, std::uint64_t size)
{
    auto file = std::make_shared<FlvFile>(std::move(read), size);
    FlvBytes bytes(*file);
    const std::string_view head = bytes.Get(0, kFileHeaderSize);
    if (head.size() < kFileHeaderSize || !head.starts_with("FLV"))
        return nullptr;
    // The header states where the tags begin, and the size of a tag before them follows.
    const std::uint32_t stated = BigEndian(head.substr(5, 4));
    file->m_firstTag = (stated >= kFileHeaderSize && stated < size ? stated : kFileHeaderSize) + kTrailerSize;
    file->FindStreams(file);
    if (!file->m_first[0] && !file->m_first[1])
        return nullptr;
    file->FindLength(file);
    return file;
}

std::shared_ptr<const FlvFile> FlvFile::Open(const std::string& path)
{
    // Opening a pipe or a device could block for ever.
    auto fd = std::make_shared<UniqueFd>(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (!*fd || ::fstat(fd->Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return nullptr;
    const auto read = [fd](std::uint64_t offset, std::span<char> space) {
        std::size_t done = 0;
        while (done < space.size()) {
            const ssize_t count =
                ::pread(fd->Get(), space.data() + done, space.size() - done, static_cast<off_t>(offset + done));
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            done += static_cast<std::size_t>(count);
        }
        return done;
    };
    return Open(read, static_cast<std::uint64_t>(status.st_size));
}

std::unique_ptr<FlvStreamReader> FlvFile::ReadStream(FlvStream stream) const
{
    // The readers share the file, which they only read.
    return std::make_unique<FlvStreamReader>(std::shared_ptr<const FlvFile>(shared_from_this()), stream);
}

std::optional<std::int64_t> FlvFile::Duration() const
{
    const std::int64_t end = m_end.load();
    return end == INT64_MIN ? std::nullopt : std::optional(std::max<std::int64_t>(end - m_origin, 0));
}

void FlvFile::Reach(std::int64_t time) const
{
    std::int64_t end = m_end.load();
    while (time > end && !m_end.compare_exchange_weak(end, time)) {
    }
}

void FlvFile::Restarted(FlvStream stream, const FlvClock& clock) const
{
    if (const std::optional<std::int64_t> tailEnd = m_tailEnd[Slot(stream)])
        Reach(*tailEnd + clock.Offset());
}

void FlvFile::FindStreams(const std::shared_ptr<const FlvFile>& self)
{
    std::optional<std::int64_t> origin;
    for (const FlvStream stream : {FlvStream::Audio, FlvStream::Video}) {
        FlvStreamReader reader(self, stream, kStreamSearchBytes);
        std::optional<FlvTag> tag = reader.Next();
        if (!tag)
            continue;
        origin = std::min(origin.value_or(tag->milliseconds), tag->milliseconds);
        m_first[Slot(stream)] = *tag;
        const std::uint8_t codec = CodecOf(stream, tag->body);
        if (codec != (stream == FlvStream::Audio ? codec::kAac : codec::kH264))
            continue;
        for (; tag && !HoldsSetup(stream, *tag); tag = reader.Next()) {
        }
        m_setup[Slot(stream)] = std::move(tag);
    }
    m_origin = origin.value_or(0);
    for (auto* tags : {&m_first, &m_setup}) {
        for (auto& tag : *tags) {
            if (!tag)
                continue;
            tag->milliseconds -= m_origin;
            tag->presented -= m_origin;
        }
    }
}

void FlvFile::FindLength(const std::shared_ptr<const FlvFile>& self)
{
    // Each stream's last tags are read as a reading from the tail's beginning finds them; only a file without any tag
    // there, as after much damage, is read from its first tag. Only their times are needed, and where the streams end.
    std::int64_t tailReached = INT64_MIN;
    for (std::uint64_t start = m_size > m_firstTag + kTailBytes ? m_size - kTailBytes : m_firstTag;
         tailReached == INT64_MIN; start = m_firstTag) {
        // One reading places the tags of both streams.
        FlvStreamReader reader(self, FlvStream::Audio);
        reader.m_offset = start;
        reader.m_followsATag = start == m_firstTag;
        while (reader.Advance()) {
        }
        for (const FlvStream stream : {FlvStream::Audio, FlvStream::Video}) {
            const std::int64_t reached = reader.m_reached[Slot(stream)];
            if (reached == INT64_MIN)
                continue;
            m_tailEnd[Slot(stream)] = reached - reader.m_timeline.Clock(stream).Offset();
            tailReached = std::max(tailReached, reached);
        }
        if (start == m_firstTag)
            break;
    }
    // A clock that restarted before the tail leaves the last tags before the first one, and their times tell nothing
    // of how far the streams got: the streams are then read through the whole file.
    if (tailReached >= m_origin)
        return;
    FlvStreamReader reader(self, FlvStream::Audio);
    while (reader.Advance()) {
    }
}

} // namespace platform
