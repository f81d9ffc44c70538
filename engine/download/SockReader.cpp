#include "engine/download/SockReader.h"

#include <algorithm>
#include <cstring>
#include <utility>

SockReader::SockReader(int socket, std::size_t size, SockWait wait)
    : SockReader([socket, wait = std::move(wait)](std::span<char> space) { return SockRecvTimed(socket, space, wait); },
                 size)
{}

SockReader::SockReader(Source source, std::size_t size) : m_source(std::move(source)), m_buffer(size) {}

std::optional<std::size_t> SockReader::Fill()
{
    std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
    m_end -= std::exchange(m_begin, 0);
    const std::optional<std::size_t> count = m_source(std::span(m_buffer).subspan(m_end));
    m_end += count.value_or(0);
    return count;
}

std::optional<std::uint8_t> SockReader::GetChar()
{
    const std::string_view byte = Read(1);
    if (byte.empty())
        return std::nullopt;
    return static_cast<std::uint8_t>(byte.front());
}

std::optional<SockReader::Line> SockReader::GetLine(std::size_t maxLength)
{
    Line line;
    while (!line.complete && line.text.size() < maxLength) {
        const std::optional<std::uint8_t> byte = GetChar();
        if (!byte)
            return std::nullopt;
        if (*byte == '\n')
            line.complete = true;
        else
            line.text += static_cast<char>(*byte);
    }
    if (line.complete && line.text.ends_with('\r'))
        line.text.pop_back();
    return line;
}

std::string_view SockReader::Read(std::size_t wanted)
{
    if (m_begin == m_end)
        Fill();
    const std::string_view bytes(m_buffer.data() + m_begin, std::min(wanted, m_end - m_begin));
    m_begin += bytes.size();
    return bytes;
}
