#pragma once

#include "platform/core/RegistryStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The settings of the main program, which the player and the update wizard share, and those of the converter.
inline constexpr std::string_view kKestruneKey = "SOFTWARE\\Orvanel\\Kestrune";
inline constexpr std::string_view kTarnwickKey = "SOFTWARE\\Orvanel\\Tarnwick";

// One open registry key. A value that is absent or of another type reads as the default, as does every value while no
// key is open. A write gives false when it did not reach the disk.
class CRegistryKey {
public:
    using Root = platform::RegistryRoot;

    CRegistryKey() = default;
    // Opens the key, or creates it when it cannot be opened.
    explicit CRegistryKey(std::string_view subkey, Root root = Root::LocalMachine);

    // An empty subkey is the root itself.
    bool Open(Root root, std::string_view subkey);
    bool Create(Root root, std::string_view subkey);
    void Close() { m_store.reset(); }

    bool ReadBool(std::string_view name, bool fallback) const { return ReadDword(name, fallback) != 0; }
    std::uint32_t ReadDword(std::string_view name, std::uint32_t fallback) const;
    // A text of more than `maxLength` characters reads as the default too.
    std::string ReadString(std::string_view name, std::string_view fallback, std::size_t maxLength) const;
    std::optional<platform::Bytes> ReadBinary(std::string_view name) const;

    bool WriteBool(std::string_view name, bool value) { return WriteDword(name, value); }
    bool WriteDword(std::string_view name, std::uint32_t value) { return Write(name, value); }
    bool WriteString(std::string_view name, std::string_view text) { return Write(name, std::string(text)); }
    bool WriteBinary(std::string_view name, const platform::Bytes& bytes) { return Write(name, bytes); }

private:
    template <typename T>
    std::optional<T> Read(std::string_view name) const;
    bool Write(std::string_view name, const platform::RegistryValue& value);

    std::optional<platform::RegistryStore> m_store;
};
