#include "platform/audio/Wave.h"

#include <climits>

namespace platform {
namespace {

constexpr std::size_t kTagSize = 4;
constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::size_t kFormatSize = 16;
constexpr std::uint32_t kPcm = 1;

std::uint32_t LittleEndian(std::string_view bytes)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        value |= std::uint32_t{static_cast<unsigned char>(bytes[i])} << (i * CHAR_BIT);
    return value;
}

std::string_view FindChunk(std::string_view chunks, std::string_view tag)
{
    for (std::size_t at = 0; at + kChunkHeaderSize <= chunks.size();) {
        const std::size_t size = LittleEndian(chunks.substr(at + kTagSize, kTagSize));
        if (chunks.substr(at, kTagSize) == tag)
            return chunks.substr(at + kChunkHeaderSize, size);
        // Chunks begin at even offsets.
        at += kChunkHeaderSize + size + size % 2;
    }
    return {};
}

} // namespace

std::optional<Wave> ParseWave(std::string_view file)
{
    const std::string_view form = FindChunk(file, "RIFF");
    if (!form.starts_with("WAVE"))
        return std::nullopt;
    const std::string_view chunks = form.substr(kTagSize);
    const std::string_view format = FindChunk(chunks, "fmt ");
    if (format.size() < kFormatSize || LittleEndian(format.substr(0, 2)) != kPcm)
        return std::nullopt;

    Wave wave{.channels = LittleEndian(format.substr(2, 2)),
              .sampleRate = LittleEndian(format.substr(4, 4)),
              .bitsPerSample = LittleEndian(format.substr(14, 2)),
              .samples = FindChunk(chunks, "data")};
    if (wave.channels == 0 || (wave.bitsPerSample != 8 && wave.bitsPerSample != 16))
        return std::nullopt;
    wave.samples.remove_suffix(wave.samples.size() % (wave.channels * wave.bitsPerSample / CHAR_BIT));
    return wave.samples.empty() ? std::nullopt : std::optional(wave);
}

} // namespace platform
