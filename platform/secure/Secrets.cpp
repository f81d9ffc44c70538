#include "platform/secure/Secrets.h"

#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/secure/Keyring.h"

#include <sodium.h>

#include <array>

namespace platform {
namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// A blob is the key's place, a nonce and the sealed box.
enum class KeyPlace : std::uint8_t { Keyring = 1, File = 2 };
constexpr std::size_t kNonceOffset = sizeof(KeyPlace);
constexpr std::size_t kBoxOffset = kNonceOffset + crypto_secretbox_NONCEBYTES;
constexpr std::size_t kOverhead = kBoxOffset + crypto_secretbox_MACBYTES;

// Keys are kept as hexadecimal text, which every keyring can hold.
std::string NewKeyText()
{
    Key key;
    crypto_secretbox_keygen(key.data());
    std::array<char, 2 * sizeof key + 1> text;
    return sodium_bin2hex(text.data(), text.size(), key.data(), key.size());
}

std::optional<Key> ParseKey(std::string_view text)
{
    Key key;
    std::size_t size = 0;
    if (sodium_hex2bin(key.data(), key.size(), text.data(), text.size(), "\n", &size, nullptr) != 0 ||
        size != key.size())
        return std::nullopt;
    return key;
}

std::string KeyFilePath()
{
    return ConfigFolder() + "Orvanel/Secrets.key";
}

std::optional<Key> ProvideKeyringKey()
{
    Keyring keyring;
    for (const std::string& text : keyring.ReadKeys()) {
        if (const std::optional<Key> key = ParseKey(text))
            return key;
    }
    const std::string text = NewKeyText();
    return keyring.AddKey(text) ? ParseKey(text) : std::nullopt;
}

std::optional<Key> ProvideFileKey()
{
    const std::string path = KeyFilePath();
    const std::optional<std::string> stored = ReadFile(path);
    // A file that cannot be read now may still hold the key; a damaged one is no loss.
    if (!stored && IsFile(path))
        return std::nullopt;
    if (const std::optional<Key> key = ParseKey(stored.value_or("")))
        return key;
    const std::string text = NewKeyText();
    CreateFolderTree(std::string(FolderOf(path)));
    return WriteFileAtomically(path, text, kPrivateFile) ? ParseKey(text) : std::nullopt;
}

std::vector<std::string> ReadKeys(KeyPlace place, std::stop_token stop)
{
    switch (place) {
    case KeyPlace::Keyring:
        return Keyring(std::move(stop)).ReadKeys();
    case KeyPlace::File:
        return {ReadFile(KeyFilePath()).value_or("")};
    }
    return {};
}

Bytes Seal(std::string_view secret, const Key& key, KeyPlace place)
{
    Bytes blob(kOverhead + secret.size());
    blob.front() = static_cast<std::uint8_t>(place);
    randombytes_buf(&blob[kNonceOffset], crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(&blob[kBoxOffset], reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                          &blob[kNonceOffset], key.data());
    return blob;
}

} // namespace

std::optional<Bytes> ProtectSecret(std::string_view secret)
{
    if (sodium_init() < 0)
        return std::nullopt;
    if (const std::optional<Key> key = ProvideKeyringKey())
        return Seal(secret, *key, KeyPlace::Keyring);
    if (const std::optional<Key> key = ProvideFileKey())
        return Seal(secret, *key, KeyPlace::File);
    return std::nullopt;
}

std::optional<std::string> UnprotectSecret(const Bytes& blob, std::stop_token stop)
{
    if (blob.size() < kOverhead || sodium_init() < 0)
        return std::nullopt;
    std::string secret(blob.size() - kOverhead, '\0');
    for (const std::string& text : ReadKeys(static_cast<KeyPlace>(blob.front()), std::move(stop))) {
        const std::optional<Key> key = ParseKey(text);
        if (key && crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(secret.data()), &blob[kBoxOffset],
                                              blob.size() - kBoxOffset, &blob[kNonceOffset], key->data()) == 0)
            return secret;
    }
    return std::nullopt;
}

} // namespace platform
