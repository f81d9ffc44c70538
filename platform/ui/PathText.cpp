#include "platform/ui/PathText.h"

#include <bit>

namespace platform {
namespace {

constexpr char16_t kStrayByteBase = 0xDC00;
constexpr char16_t kFirstStrayByte = 0xDC80;
constexpr char16_t kLastStrayByte = 0xDCFF;

// The length of the character that the bytes begin with, or 0 when they begin with none.
std::size_t CharacterLength(std::string_view bytes)
{
    const auto length = static_cast<std::size_t>(std::countl_one(static_cast<unsigned char>(bytes.front())));
    if (length == 0)
        return 1;
    if (length < 2 || length > 4 || length > bytes.size())
        return 0;
    // Qt's decoder knows which sequences are characters: no overlong forms, no surrogates, nothing past U+10FFFF.
    const std::string_view character = bytes.substr(0, length);
    const QString decoded = QString::fromUtf8(character.data(), static_cast<qsizetype>(length));
    return decoded.toUtf8() == QByteArrayView(character.data(), static_cast<qsizetype>(length)) ? length : 0;
}

} // namespace

QString PathText(std::string_view path)
{
    QString text;
    std::size_t run = 0;
    const auto endRun = [&](std::size_t end) {
        text += QString::fromUtf8(path.data() + run, static_cast<qsizetype>(end - run));
    };
    for (std::size_t at = 0; at < path.size();) {
        if (const std::size_t length = CharacterLength(path.substr(at)); length > 0) {
            at += length;
            continue;
        }
        endRun(at);
        text += QChar(static_cast<char16_t>(kStrayByteBase + static_cast<unsigned char>(path[at])));
        run = ++at;
    }
    endRun(path.size());
    return text;
}

std::string TextPath(const QString& text)
{
    std::string path;
    qsizetype run = 0;
    const auto endRun = [&](qsizetype end) { path += text.mid(run, end - run).toStdString(); };
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at].unicode();
        const bool paired = at > 0 && text[at - 1].isHighSurrogate();
        if (unit < kFirstStrayByte || unit > kLastStrayByte || paired)
            continue;
        endRun(at);
        path += static_cast<char>(unit - kStrayByteBase);
        run = at + 1;
    }
    endRun(text.size());
    return path;
}

} // namespace platform
