#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

enum class RegistryRoot { LocalMachine, CurrentUser };

using Bytes = std::vector<std::uint8_t>;
using RegistryValue = std::variant<std::uint32_t, std::string, Bytes>;

// The typed values of one registry key, kept in a private file of the user's that several programs share.
// Names of values are matched without regard to case.
class RegistryStore {
public:
    // None when the key does not exist.
    static std::optional<RegistryStore> Open(RegistryRoot root, std::string_view key);
    static std::optional<RegistryStore> Create(RegistryRoot root, std::string_view key);

    // The value as of the opening or the last Set.
    std::optional<RegistryValue> Get(std::string_view name) const;

    // Merges one value into the file, keeping what other programs have written meanwhile.
    bool Set(std::string_view name, const RegistryValue& value);

private:
    explicit RegistryStore(std::string path) : m_path(std::move(path)) {}

    bool Load();
    bool Save() const;

    std::string m_path;
    std::vector<std::string> m_lines;
};

} // namespace platform
