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
// How far from its end the file's last tags are looked for.
constexpr std::size_t kTailBytes = 1 << 20;
// The last tags that are compared, so that one damaged time cannot lengthen the file.
constexpr int kLastTags = 32;
constexpr std::int64_t kConfirmingMilliseconds = 2000;
// Sound has no key frames; any tag is a place to begin.
constexpr std::int64_t kSoundIndexStep = 1000;
constexpr std::uint8_t kKeyFrame = 1;
constexpr std::uint8_t kCommandFrame = 5;
constexpr std::uint8_t kFrameTypeShift = 4;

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
std::optional<TagHeader> ParseHeader(std::string_view bytes)
{
    if (bytes.size() < kHeaderSize)
        return std::nullopt;
    const auto type = static_cast<std::uint8_t>(bytes[0]);
    constexpr std::size_t kStreamIdOffset = 8;
    if ((type != static_cast<std::uint8_t>(FlvStream::Audio) && type != static_cast<std::uint8_t>(FlvStream::Video) &&
         type != kScriptTag) ||
        BigEndian(bytes.substr(kStreamIdOffset, 3)) != 0)
        return std::nullopt;
    // The fourth byte of the time holds its highest bits.
    const std::uint32_t time = BigEndian(bytes.substr(4, 3)) | BigEndian(bytes.substr(7, 1)) << 24;
    return TagHeader{type, BigEndian(bytes.substr(1, 3)), time};
}

std::uint64_t EndOf(std::uint64_t offset, const TagHeader& header)
{
    return offset + kHeaderSize + header.size + kTrailerSize;
}

enum class Step : std::uint8_t { Tag, Complete, Damaged };

// Finds the tag at an offset, or the next intact one after damage there, and moves the offset to it.
Step FindTag(FlvBytes& bytes, std::uint64_t fileSize, std::uint64_t& offset, TagHeader& found)
{
    const auto isIntact = [&](std::uint64_t at, const TagHeader& header) {
        const std::uint64_t end = EndOf(at, header);
        if (end - kTrailerSize > fileSize)
            return false;
        // The file may end after the data, and some writers state the size wrongly; the next header then vouches.
        if (end >= fileSize || BigEndian(bytes.Get(end - kTrailerSize, kTrailerSize)) == kHeaderSize + header.size)
            return true;
        return ParseHeader(bytes.Get(end, kHeaderSize)).has_value();
    };
    if (offset + kHeaderSize > fileSize)
        return Step::Complete;
    const auto header = ParseHeader(bytes.Get(offset, kHeaderSize));
    if (header && isIntact(offset, *header)) {
        found = *header;
        return Step::Tag;
    }
    for (std::uint64_t at = offset + 1; at + kHeaderSize <= fileSize; ++at) {
        const auto next = ParseHeader(bytes.Get(at, kHeaderSize));
        if (next && isIntact(at, *next)) {
            offset = at;
            found = *next;
            return Step::Tag;
        }
    }
    // A file that is merely cut off ends in the midst of its last tag; a wrong size would have been followed by tags.
    return header && offset + kHeaderSize + header->size > fileSize ? Step::Complete : Step::Damaged;
}

// Passes the header of each tag that holds sound or a picture, from `at` on, as far as a reading finds tags.
template <typename Visit>
void ForEachStreamTag(FlvBytes& bytes, std::uint64_t fileSize, std::uint64_t at, Visit visit)
{
    for (TagHeader header; FindTag(bytes, fileSize, at, header) == Step::Tag; at = EndOf(at, header)) {
        if (header.type != kScriptTag && header.size > 0)
            visit(header);
    }
}

} // namespace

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

FlvStreamReader::FlvStreamReader(std::shared_ptr<const FlvFile> file, FlvStream stream, std::uint64_t limit)
    : m_file(std::move(file)), m_stream(stream), m_limit(limit), m_bytes(*m_file), m_offset(m_file->m_firstTag)
{}

std::optional<FlvTag> FlvStreamReader::Next()
{
    const std::optional<Header> header = Advance();
    if (!header)
        return std::nullopt;
    FlvTag tag{.milliseconds = header->milliseconds - m_file->m_origin};
    tag.body = m_bytes.Get(header->offset + kHeaderSize, header->size);
    return tag;
}

std::optional<FlvStreamReader::Header> FlvStreamReader::Advance()
{
    if (!m_started) {
        m_ahead = NextHeader();
        m_started = true;
    }
    Header current;
    do {
        if (!m_ahead) {
            m_end = m_aheadEnd;
            return std::nullopt;
        }
        current = *m_ahead;
        m_ahead = NextHeader();
    } while (!Mend(current));
    m_previous = current.milliseconds;

    const bool indexed = m_stream == FlvStream::Audio
                             ? m_index.empty() || current.milliseconds >= m_index.back().milliseconds + kSoundIndexStep
                             : current.keyFrame;
    if (indexed && (m_index.empty() ||
                    (current.offset > m_index.back().offset && current.milliseconds > m_index.back().milliseconds)))
        m_index.push_back({current.milliseconds, current.offset});
    return current;
}

bool FlvStreamReader::Mend(Header& current) const
{
    // A stream's time never goes back, nor lies before the file's origin or beyond its length, whatever the tags say:
    // a recorder that restarted its clock, or a damaged stamp, leaves a picture where the stream has got to.
    const std::int64_t earliest = m_previous.value_or(m_file->m_origin);
    const std::int64_t latest = std::max(earliest, m_file->m_origin + m_file->m_duration.value_or(INT64_MAX / 2));
    const auto credible = [&](std::int64_t time) { return time >= earliest && time <= latest; };
    // A time that leaps away from both neighbours is damaged; a real leap is kept by the tags that follow it.
    if (m_ahead && credible(m_ahead->milliseconds))
        current.milliseconds = std::min(current.milliseconds, m_ahead->milliseconds);
    if (credible(current.milliseconds))
        return true;
    // Sound cannot be heard twice at once, while a picture may be needed to decode the next.
    current.milliseconds = earliest;
    return m_stream == FlvStream::Video;
}

std::optional<FlvStreamReader::Header> FlvStreamReader::NextHeader()
{
    while (m_offset < m_limit) {
        TagHeader header;
        switch (FindTag(m_bytes, m_file->m_size, m_offset, header)) {
        case Step::Complete:
            m_aheadEnd = FlvEnd::Complete;
            return std::nullopt;
        case Step::Damaged:
            m_aheadEnd = FlvEnd::Damaged;
            return std::nullopt;
        case Step::Tag:
            break;
        }
        const std::uint64_t offset = m_offset;
        m_offset = EndOf(offset, header);
        // A tag without data, as some recorders write, says nothing, and a video command frame holds no picture.
        if (header.type == static_cast<std::uint8_t>(m_stream) && header.size > 0) {
            const auto frameType =
                static_cast<std::uint8_t>(m_bytes.Get(offset + kHeaderSize, 1).at(0)) >> kFrameTypeShift;
            if (m_stream == FlvStream::Video && frameType == kCommandFrame)
                continue;
            const bool key = m_stream == FlvStream::Audio || frameType == kKeyFrame;
            return Header{offset, header.milliseconds, header.size, key};
        }
    }
    m_aheadEnd = FlvEnd::Complete;
    return std::nullopt;
}

void FlvStreamReader::Restart(const IndexEntry* entry)
{
    m_offset = entry ? entry->offset : m_file->m_firstTag;
    m_started = false;
    m_ahead.reset();
    m_aheadEnd = m_end = FlvEnd::None;
    // The stream goes on as it was read before, with the same times and the same tags.
    m_previous = entry ? std::optional(entry->milliseconds) : std::nullopt;
}

void FlvStreamReader::Seek(std::int64_t milliseconds)
{
    const std::int64_t target = milliseconds + m_file->m_origin;
    const auto after = [target](const IndexEntry& entry) { return entry.milliseconds > target; };
    // The index holds what has been read; beyond that only the headers need to be.
    if (m_index.empty() || !after(m_index.back())) {
        Restart(m_index.empty() ? nullptr : &m_index.back());
        while (const std::optional<Header> header = Advance()) {
            if (header->milliseconds > target)
                break;
        }
    }
    const auto next = std::ranges::find_if(m_index, after);
    Restart(next == m_index.begin() ? nullptr : &*std::prev(next));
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
    file->FindLength();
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

void FlvFile::FindStreams(const std::shared_ptr<const FlvFile>& self)
{
    constexpr std::uint8_t kAac = 10;
    constexpr std::uint8_t kH264 = 7;
    constexpr std::uint8_t kSetupPacket = 0;
    std::optional<std::int64_t> origin;
    for (const FlvStream stream : {FlvStream::Audio, FlvStream::Video}) {
        FlvStreamReader reader(self, stream, kStreamSearchBytes);
        const std::uint8_t needsSetup = stream == FlvStream::Audio ? kAac : kH264;
        const auto codecOf = [stream](const FlvTag& tag) {
            const auto byte = static_cast<std::uint8_t>(tag.body[0]);
            return stream == FlvStream::Audio ? byte >> 4 : byte & 0x0f;
        };
        while (!m_setup[Slot(stream)]) {
            std::optional<FlvTag> tag = reader.Next();
            if (!tag)
                break;
            if (!m_first[Slot(stream)]) {
                origin = std::min(origin.value_or(tag->milliseconds), tag->milliseconds);
                m_first[Slot(stream)] = *tag;
                if (codecOf(*tag) != needsSetup)
                    break;
            }
            if (tag->body.size() > 1 && codecOf(*tag) == needsSetup && tag->body[1] == kSetupPacket)
                m_setup[Slot(stream)] = std::move(tag);
        }
    }
    m_origin = origin.value_or(0);
    for (auto& tag : m_first) {
        if (tag)
            tag->milliseconds -= m_origin;
    }
}

std::int64_t FlvFile::LatestTime() const
{
    FlvBytes bytes(*this);
    std::optional<std::int64_t> previous;
    std::int64_t latest = m_origin;
    ForEachStreamTag(bytes, m_size, m_firstTag, [&](const TagHeader& header) {
        if (previous && std::abs(header.milliseconds - *previous) <= kConfirmingMilliseconds)
            latest = std::max({latest, header.milliseconds, *previous});
        previous = header.milliseconds;
    });
    return latest;
}

void FlvFile::FindLength()
{
    const std::uint64_t start = std::max(m_firstTag, m_size > kTailBytes ? m_size - kTailBytes : 0);
    if (start >= m_size)
        return;
    std::string tail(m_size - start, '\0');
    tail.resize(m_read(start, tail));
    const std::string_view bytes(tail);

    // Walks back from the last intact tag by the sizes that end the tags, and searches where one is wrong.
    std::vector<std::pair<std::int64_t, std::uint8_t>> tags;
    for (std::size_t at = bytes.size(); at >= kHeaderSize + kTrailerSize && tags.size() < kLastTags;) {
        const std::size_t stated = BigEndian(bytes.substr(at - kTrailerSize, kTrailerSize));
        std::size_t begin = at;
        if (stated >= kHeaderSize && stated + kTrailerSize <= at) {
            const auto header = ParseHeader(bytes.substr(at - kTrailerSize - stated));
            if (header && kHeaderSize + header->size == stated)
                begin = at - kTrailerSize - stated;
        }
        if (begin == at) {
            --at;
            continue;
        }
        const auto header = ParseHeader(bytes.substr(begin));
        if (header->type != kScriptTag && header->size > 0)
            tags.emplace_back(header->milliseconds, header->type);
        at = begin;
    }
    // Where the last tags state their sizes wrongly, they are read forwards from the tail's beginning, as a reading
    // finds its way to the next intact tag. Only a file without any tag in its tail is read from its first tag: its
    // length is all that bounds what a conversion writes.
    const auto readForwards = [&](std::uint64_t at) {
        FlvBytes bytes(*this);
        ForEachStreamTag(bytes, m_size, at, [&](const TagHeader& header) {
            tags.emplace_back(header.milliseconds, header.type);
            if (tags.size() > kLastTags)
                tags.erase(tags.begin());
        });
    };
    if (tags.empty())
        readForwards(start);
    if (tags.empty() && start > m_firstTag)
        readForwards(m_firstTag);
    if (tags.empty())
        return;
    // The latest time that another of the last tags comes near, and as much again as its stream's tags last.
    std::ranges::sort(tags, std::greater());
    std::size_t last = tags.size() - 1;
    for (std::size_t i = 0; i + 1 < tags.size(); ++i) {
        if (tags[i].first - tags[i + 1].first <= kConfirmingMilliseconds) {
            last = i;
            break;
        }
    }
    std::int64_t end = tags[last].first;
    const auto before = std::find_if(tags.begin() + static_cast<std::ptrdiff_t>(last) + 1, tags.end(),
                                     [&](const auto& tag) { return tag.second == tags[last].second; });
    if (before != tags.end() && end - before->first <= kConfirmingMilliseconds)
        end += end - before->first;
    // A clock that restarted leaves the last tags before the first one, and their times tell nothing of how far the
    // streams got: that is then the latest time that a neighbouring tag comes near, wherever it lies in the file.
    if (end < m_origin)
        end = LatestTime();
    m_duration = std::max<std::int64_t>(end - m_origin, 0);
}

} // namespace platform
