#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace platform {

// Undoes the compression of an HTTP body, gzip or deflate, as its bytes come; the two forms are told apart by their
// first bytes.
class Inflater {
public:
    // Takes the next piece of what the body decodes to, or refuses it.
    using Output = std::function<bool(std::string_view)>;

    Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    ~Inflater();

    // Decodes the next bytes and hands what they give to `output`. False, and failed from then on, when the bytes do
    // not hold what their form says, go on past its end, or `output` refused a piece.
    bool Write(std::string_view bytes, const Output& output);
    bool Failed() const { return m_failed; }
    // Whether the compressed data has come to its end, and its check sum held.
    bool Ended() const { return m_ended; }
    // The bytes decoded so far, including a piece that `output` is being handed.
    std::uint64_t Produced() const { return m_produced; }

private:
    struct Stream;

    std::unique_ptr<Stream> m_stream;
    std::uint64_t m_produced = 0;
    bool m_ended = false;
    bool m_failed = false;
};

} // namespace platform
