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
using Seal = std::array<unsigned char, crypto_sign_BYTES>;

constexpr Algorithm kOverContent = {'E', 'd'};
constexpr Algorithm kOverHash = {'E', 'D'};
constexpr std::string_view kCommentLabel = "trusted comment: ";
constexpr std::string_view kNameField = "file:";

// These two are laid out as their Base64 texts decode.
struct PublicKey {
    Algorithm algorithm;
    KeyId id;
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> key;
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

std::optional<std::string_view> SignedName(std::string_view comment)
{
    for (const std::string_view field : Split(comment, "\t")) {
        if (field.starts_with(kNameField))
            return field.substr(kNameField.size());
    }
    return std::nullopt;
}

const unsigned char* BytesOf(std::string_view text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

bool Seals(const Seal& seal, std::string_view message, const PublicKey& signer)
{
    return crypto_sign_verify_detached(seal.data(), BytesOf(message), message.size(), signer.key.data()) == 0;
}

std::string Hash(std::string_view content)
{
    std::string hash(crypto_generichash_BYTES_MAX, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(hash.data()), hash.size(), BytesOf(content), content.size(),
                       nullptr, 0);
    return hash;
}

bool IsSigner(const PublicKey& signer, const Signature& signature, std::string_view content)
{
    const ContentSeal& sealed = signature.content;
    if (signer.algorithm != kOverContent || signer.id != sealed.keyId)
        return false;
    // The second seal covers the first, which ties the comment to this content.
    const std::string comment = std::string(sealed.seal.begin(), sealed.seal.end()).append(signature.comment);
    if (!Seals(signature.commentSeal, comment, signer))
        return false;
    if (sealed.algorithm == kOverHash)
        return Seals(sealed.seal, Hash(content), signer);
    return sealed.algorithm == kOverContent && Seals(sealed.seal, content, signer);
}

} // namespace

bool VerifySignature(std::string_view content, std::string_view name, std::string_view signature,
                     const std::vector<std::string>& publishers)
{
    const std::optional<Signature> parsed = ParseSignature(signature);
    if (!parsed || SignedName(parsed->comment) != name || sodium_init() < 0)
        return false;
    return std::ranges::any_of(publishers, [&](const std::string& publisher) {
        const auto signer = Decode<PublicKey>(publisher);
        return signer && IsSigner(*signer, *parsed, content);
    });
}

} // namespace platform
