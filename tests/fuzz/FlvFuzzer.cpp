#include "platform/media/FlvReader.h"
#include "tests/fuzz/Fuzzer.h"

#include <algorithm>

void Fuzz(std::string_view input)
{
    // A tag takes 15 bytes at least, so a file cannot hold more.
    const std::size_t mostTags = input.size() / 15;
    const auto read = [input](std::uint64_t offset, std::span<char> space) {
        return offset < input.size() ? input.substr(offset).copy(space.data(), space.size()) : 0;
    };
    const std::shared_ptr<const platform::FlvFile> file = platform::FlvFile::Open(read, input.size());
    if (!file)
        return;
    Require(file->Duration().value_or(-1) >= 0, "a file that opens has a length, never a negative one");
    for (const platform::FlvStream stream : {platform::FlvStream::Audio, platform::FlvStream::Video}) {
        const std::unique_ptr<platform::FlvStreamReader> reader = file->ReadStream(stream);
        std::size_t tags = 0;
        std::int64_t last = 0;
        while (const std::optional<platform::FlvTag> tag = reader->Next()) {
            Require(!tag->body.empty() && tag->body.size() < input.size(), "a tag holds data from the file");
            Require(++tags <= mostTags, "each tag is read once");
            // The length grows where a reading meets a clock that restarted, but never falls behind the reading.
            Require(tag->milliseconds >= last && tag->presented >= tag->milliseconds &&
                        tag->presented <= file->Duration().value_or(-1),
                    "a stream's time goes on from the origin, and not beyond the length");
            last = tag->milliseconds;
        }
        // A seek lands on a tag that was read before, or on the beginning.
        for (const std::int64_t target : {last / 2, last + 1000, std::int64_t{0}}) {
            reader->Seek(target);
            std::size_t again = 0;
            while (reader->Next())
                Require(++again <= tags, "a seek reads no tag that the stream lacks");
        }
    }
}
