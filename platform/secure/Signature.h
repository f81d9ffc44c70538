#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A minisign signature of a file, whose trusted comment one of the publishers is proved to have signed: what it says
// can be relied on before the file itself is at hand.
class FileSignature {
public:
    using Key = std::array<unsigned char, 32>;
    using Seal = std::array<unsigned char, 64>;

    // None unless `text`, the text of a signature file, holds a trusted comment that names the file `name` and the
    // time of signing, sealed by one of the publishers. A publisher is a minisign public key in Base64. Every argument
    // may be any bytes.
    static std::optional<FileSignature> Read(std::string_view text, std::string_view name,
                                             const std::vector<std::string>& publishers);

    // Seconds since 1970, by the publisher's clock.
    std::uint64_t SignedAt() const { return m_signedAt; }
    // Whether the publisher signed these bytes.
    bool Covers(std::string_view content) const;

private:
    FileSignature() = default;

    Key m_signer{};
    Seal m_seal{};
    bool m_overHash = false;
    std::uint64_t m_signedAt = 0;
};

// The time of signing that a signature file states, proved or not; none when it states none.
std::optional<std::uint64_t> StatedSigningTime(std::string_view text);

} // namespace platform
