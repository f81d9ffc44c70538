#include "platform/secure/Signature.h"

#include "platform/core/Text.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <optional>

namespace platform {
namespace {

using Algorithm = std::array<char, 2>;
using KeyId = std::array<unsigned char, 8>;
using Key = FileSignature::Key;
using Seal = FileSignature::Seal;
static_assert(std::tuple_size_v<Key> == crypto_sign_PUBLICKEYBYTES && std::tuple_size_v<Seal> == crypto_sign_BYTES);

constexpr Algorithm kOverContent = {'E', 'd'};
constexpr Algorithm kOverHash = {'E', 'D'};
constexpr std::string_view kCommentLabel = "trusted comment: ";
constexpr std::string_view kNameField = "file:";
constexpr std::string_view kTimeField = "timestamp:";

// These two are laid out as their Base64 texts decode.
struct PublicKey {
    Algorithm algorithm;
    KeyId id;
    Key key;
};

struct ContentSeal {
    Algorithm algorithm;
    KeyId keyId;
    Seal seal;
};

struct Signature {
    ContentSeal content;
    std::string_view comment;
    Seal commentSeal;
};

template <typename Record>
std::optional<Record> Decode(std::string_view base64)
{
    Record record{};
    std::size_t size = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(&record), sizeof record, base64.data(), base64.size(),
                          nullptr, &size, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        size != sizeof record)
        return std::nullopt;
    return record;
}

std::optional<Signature> ParseSignature(std::string_view text)
{
    enum Line { UntrustedComment, SealOfContent, TrustedComment, SealOfComment };
    const std::vector<std::string_view> lines = Split(text, "\n");
    if (lines.size() <= SealOfComment)
        return std::nullopt;
    const auto content = Decode<ContentSeal>(Trim(lines[SealOfContent]));
    const std::string_view comment = Trim(lines[TrustedComment], "\r");
    const auto commentSeal = Decode<Seal>(Trim(lines[SealOfComment]));
    if (!content || !comment.starts_with(kCommentLabel) || !commentSeal)
        return std::nullopt;
    return Signature{*content, comment.substr(kCommentLabel.size()), *commentSeal};
}

// The first field of the trusted comment that has this label.
std::optional<std::string_view> Field(std::string_view comment, std::string_view label)
{
    for (const std::string_view field : Split(comment, "\t")) {
        if (field.starts_with(label))
            return field.substr(label.size());
    }
    return std::nullopt;
}

std::optional<std::uint64_t> SigningTime(const Signature& signature)
{
    const std::optional<std::string_view> time = Field(signature.comment, kTimeField);
    return time ? ParseUnsigned(*time) : std::nullopt;
}

const unsigned char* BytesOf(std::string_view text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

bool Seals(const Seal& seal, std::string_view message, const Key& signer)
{
    return crypto_sign_verify_detached(seal.data(), BytesOf(message), message.size(), signer.data()) == 0;
}

std::string Hash(std::string_view content)
{
    std::string hash(crypto_generichash_BYTES_MAX, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(hash.data()), hash.size(), BytesOf(content), content.size(),
                       nullptr, 0);
    return hash;
}

// Whether the signer sealed the comment. The second seal covers the first, which ties the comment to the content.
bool SealedComment(const PublicKey& signer, const Signature& signature)
{
    const ContentSeal& sealed = signature.content;
    if (signer.algorithm != kOverContent || signer.id != sealed.keyId ||
        (sealed.algorithm != kOverContent && sealed.algorithm != kOverHash))
        return false;
    const std::string comment = std::string(sealed.seal.begin(), sealed.seal.end()).append(signature.comment);
    return Seals(signature.commentSeal, comment, signer.key);
}

} // namespace

std::optional<FileSignature> FileSignature::Read(std::string_view text, std::string_view name,
                                                 const std::vector<std::string>& publishers)
{
    const std::optional<Signature> parsed = ParseSignature(text);
    const std::optional<std::uint64_t> signedAt = parsed ? SigningTime(*parsed) : std::nullopt;
    if (!signedAt || Field(parsed->comment, kNameField) != name || sodium_init() < 0)
        return std::nullopt;
    for (const std::string& publisher : publishers) {
        const std::optional<PublicKey> signer = Decode<PublicKey>(publisher);
        if (!signer || !SealedComment(*signer, *parsed))
            continue;
        FileSignature signature;
        signature.m_signer = signer->key;
        signature.m_seal = parsed->content.seal;
        signature.m_overHash = parsed->content.algorithm == kOverHash;
        signature.m_signedAt = *signedAt;
        return signature;
    }
    return std::nullopt;
}

bool FileSignature::Covers(std::string_view content) const
{
    return Seals(m_seal, m_overHash ? Hash(content) : content, m_signer);
}

std::optional<std::uint64_t> StatedSigningTime(std::string_view text)
{
    const std::optional<Signature> parsed = ParseSignature(text);
    return parsed ? SigningTime(*parsed) : std::nullopt;
}

} // namespace platform
