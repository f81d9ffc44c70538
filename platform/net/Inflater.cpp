#include "platform/net/Inflater.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>

namespace platform {
namespace {

// Added to the window's size, it lets zlib take either a zlib or a gzip header.
constexpr int kEitherHeader = 32;
constexpr std::size_t kPieceSize = 64 * 1024;

} // namespace

struct Inflater::Stream {
    Stream() { initialised = inflateInit2(&state, MAX_WBITS + kEitherHeader) == Z_OK; }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    ~Stream()
    {
        if (initialised)
            inflateEnd(&state);
    }

    z_stream state{};
    bool initialised = false;
    std::array<char, kPieceSize> piece{};
};

Inflater::Inflater() : m_stream(std::make_unique<Stream>()), m_failed(!m_stream->initialised) {}

Inflater::~Inflater() = default;

bool Inflater::Write(std::string_view bytes, const Output& output)
{
    z_stream& state = m_stream->state;
    while (!m_failed && !bytes.empty()) {
        if (m_ended) {
            m_failed = true;
            break;
        }
        const std::size_t taken = std::min<std::size_t>(bytes.size(), UINT_MAX);
        // zlib only reads its input.
        state.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        state.avail_in = static_cast<uInt>(taken);
        // A full piece may leave more output behind, with no input to show for it.
        do {
            state.next_out = reinterpret_cast<Bytef*>(m_stream->piece.data());
            state.avail_out = static_cast<uInt>(m_stream->piece.size());
            const int status = inflate(&state, Z_NO_FLUSH);
            const std::size_t produced = m_stream->piece.size() - state.avail_out;
            m_produced += produced;
            m_ended = status == Z_STREAM_END;
            m_failed = (status != Z_OK && status != Z_BUF_ERROR && !m_ended) ||
                       (produced > 0 && !output(std::string_view(m_stream->piece.data(), produced)));
        } while (!m_failed && !m_ended && state.avail_out == 0);
        bytes.remove_prefix(taken - state.avail_in);
    }
    return !m_failed;
}

} // namespace platform
