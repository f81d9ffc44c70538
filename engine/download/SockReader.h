#pragma once

#include "engine/download/Socket.h"

#include <functional>
#include <vector>

// Buffers a connection, so that reading it by bytes or lines does not cost a system call for each byte.
class SockReader {
public:
    // Answers as SockRecvTimed does.
    using Source = std::function<std::optional<std::size_t>(std::span<char>)>;

    struct Line {
        std::string text;
        // The rest of a line that was cut comes with the next call.
        bool complete = false;
    };

    // The socket stays its owner's.
    SockReader(int socket, std::size_t size, SockWait wait);
    SockReader(Source source, std::size_t size);

    // Receives once, into all the free space: the number of bytes added, or 0 when the peer has closed.
    std::optional<std::size_t> Fill();

    // The reads give nothing after the end of the data, an error or a time-out.
    std::optional<std::uint8_t> GetChar();
    // Without its LF or CR LF.
    std::optional<Line> GetLine(std::size_t maxLength);
    // Receives only when nothing is buffered. The bytes are valid until the next call.
    std::string_view Read(std::size_t wanted);
    bool IsEmpty() const { return m_begin == m_end; }

private:
    Source m_source;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
};
