#include "player/BitmapFile.h"

#include "platform/core/Files.h"

#include <bit>

namespace {

struct [[gnu::packed]] BitmapFileHeader {
    char bfType[2] = {'B', 'M'};
    std::uint32_t bfSize = 0;
    std::uint16_t bfReserved1 = 0;
    std::uint16_t bfReserved2 = 0;
    std::uint32_t bfOffBits = 0;
};

constexpr std::uint32_t kPixelOffset = sizeof(BitmapFileHeader) + sizeof(BitmapInfoHeader);

static_assert(std::endian::native == std::endian::little, "the headers are written as they lie in memory");

} // namespace

bool SaveBitmapFile(std::span<const std::uint8_t> pixels, const BitmapInfoHeader& header, const std::string& path)
{
    if (pixels.empty() || path.empty() || header.biCompression != BI_RGB)
        return false;

    const BitmapFileHeader fileHeader{.bfSize = static_cast<std::uint32_t>(kPixelOffset + pixels.size()),
                                      .bfOffBits = kPixelOffset};
    std::string bytes(reinterpret_cast<const char*>(&fileHeader), sizeof fileHeader);
    bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(reinterpret_cast<const char*>(pixels.data()), pixels.size());
    return platform::WriteFileAtomically(path, bytes, platform::kPublicFile);
}
