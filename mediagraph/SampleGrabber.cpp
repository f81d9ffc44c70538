#include "mediagraph/SampleGrabber.h"

#include "platform/media/FrameScaler.h"

#include <climits>
#include <cstring>

namespace {

constexpr std::size_t kBytesPerPixel = 4;

BitmapInfoHeader HeaderFor(QSize size)
{
    return {.biSize = sizeof(BitmapInfoHeader),
            .biWidth = size.width(),
            .biHeight = size.height(),
            .biPlanes = 1,
            .biBitCount = kBytesPerPixel * CHAR_BIT,
            .biCompression = BI_RGB,
            .biSizeImage = static_cast<std::uint32_t>(kBytesPerPixel * size.width() * size.height())};
}

bool CopyBottomUp(const platform::VideoFrame& frame, std::uint8_t* buffer)
{
    const platform::AvFrame picture = platform::AllocatePicture(frame.Layout().size, AV_PIX_FMT_BGRA);
    if (!picture || !platform::FrameScaler(SWS_BICUBIC).Scale(frame, *picture))
        return false;
    const std::size_t rowBytes = kBytesPerPixel * picture->width;
    for (std::ptrdiff_t row = picture->height - 1; row >= 0; --row, buffer += rowBytes)
        std::memcpy(buffer, picture->data[0] + row * picture->linesize[0], rowBytes);
    return true;
}

} // namespace

bool SampleGrabber::GetCurrentImage(std::uint8_t* buffer, std::size_t* size, BitmapInfoHeader* header) const
{
    const platform::Sample sample = m_frame.Get();
    const platform::VideoFrame frame(sample.get());
    if (!frame)
        return false;
    const BitmapInfoHeader format = HeaderFor(frame.Layout().size);
    if (!buffer && !header) {
        if (size)
            *size = format.biSizeImage;
        return size != nullptr;
    }
    if (buffer && (!size || *size < format.biSizeImage || !CopyBottomUp(frame, buffer)))
        return false;
    if (header)
        *header = format;
    return true;
}
