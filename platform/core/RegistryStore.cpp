#include "platform/core/RegistryStore.h"

#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/ProfileFile.h"
#include "platform/core/Text.h"
#include "platform/core/UniqueFd.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <utility>

namespace platform {
namespace {

constexpr std::string_view kDword = "dword:";
constexpr std::string_view kText = "text:";
constexpr std::string_view kBinary = "binary:";
constexpr int kHexadecimal = 16;

std::string StoreFolder()
{
    return ConfigFolder() + "Orvanel/";
}

// SOFTWARE\Orvanel\NAME is NAME.conf; the file of any other key spells out the rest of its path.
std::string PathOfKey(RegistryRoot root, std::string_view key)
{
    for (const std::string_view implied : {"SOFTWARE\\", "Orvanel\\"}) {
        if (StartsWithNoCase(key, implied))
            key.remove_prefix(implied.size());
    }
    std::string name(root == RegistryRoot::CurrentUser ? "CurrentUser." : "");
    name += key.empty() ? "Root" : key;
    std::ranges::replace_if(
        name, [](char c) { return c == '\\' || c == '/'; }, '.');
    return StoreFolder() + name + ".conf";
}

// The files are replaced on every change, so it is their folder that is locked.
UniqueFd LockStore()
{
    UniqueFd folder(open(StoreFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder)
        TEMP_FAILURE_RETRY(flock(folder.Get(), LOCK_EX));
    return folder;
}

std::string Encode(const RegistryValue& value)
{
    if (const auto* number = std::get_if<std::uint32_t>(&value))
        return std::string(kDword) + std::to_string(*number);
    if (const auto* text = std::get_if<std::string>(&value))
        return std::string(kText) + EncodeLineValue(*text);
    std::string encoded(kBinary);
    for (const std::uint8_t byte : std::get<Bytes>(value))
        encoded += Format("%02x", byte);
    return encoded;
}

std::optional<Bytes> DecodeHex(std::string_view digits)
{
    if (digits.size() % 2 != 0)
        return std::nullopt;
    Bytes bytes(digits.size() / 2);
    const char* pair = digits.data();
    for (std::uint8_t& byte : bytes) {
        if (std::from_chars(pair, pair + 2, byte, kHexadecimal).ptr != pair + 2)
            return std::nullopt;
        pair += 2;
    }
    return bytes;
}

std::optional<RegistryValue> Decode(std::string_view text)
{
    if (text.starts_with(kText))
        return DecodeLineValue(text.substr(kText.size()));
    if (text.starts_with(kBinary))
        return DecodeHex(text.substr(kBinary.size()));
    if (text.starts_with(kDword)) {
        const std::optional<std::uint64_t> number = ParseUnsigned(text.substr(kDword.size()));
        if (number && std::in_range<std::uint32_t>(*number))
            return static_cast<std::uint32_t>(*number);
    }
    return std::nullopt;
}

template <typename Lines>
auto FindLine(Lines& lines, std::string_view name)
{
    const std::string start = std::string(name) + '=';
    return std::ranges::find_if(lines, [&](const std::string& line) { return StartsWithNoCase(line, start); });
}

} // namespace

std::optional<RegistryStore> RegistryStore::Open(RegistryRoot root, std::string_view key)
{
    RegistryStore store(PathOfKey(root, key));
    if (!store.Load())
        return std::nullopt;
    return store;
}

std::optional<RegistryStore> RegistryStore::Create(RegistryRoot root, std::string_view key)
{
    CreateFolderTree(StoreFolder());
    const std::string path = PathOfKey(root, key);
    // A file that cannot be read is kept, and the key starts anew.
    MakeWayForSave(path);
    const UniqueFd file(open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, kPrivateFile));
    return Open(root, key);
}

std::optional<RegistryValue> RegistryStore::Get(std::string_view name) const
{
    const auto line = FindLine(m_lines, name);
    if (line == m_lines.end())
        return std::nullopt;
    return Decode(std::string_view(*line).substr(name.size() + 1));
}

bool RegistryStore::Set(std::string_view name, const RegistryValue& value)
{
    const UniqueFd lock = LockStore();
    if (Load() && Get(name) == value)
        return true;

    std::string text = std::string(name) + '=' + Encode(value);
    if (const auto line = FindLine(m_lines, name); line != m_lines.end())
        *line = std::move(text);
    else
        m_lines.push_back(std::move(text));
    return Save();
}

bool RegistryStore::Load()
{
    const std::optional<std::string> text = ReadFile(m_path);
    if (!text)
        return false;
    m_lines.clear();
    for (const std::string_view line : Split(*text, "\n")) {
        if (const std::string_view trimmed = Trim(line); !trimmed.empty())
            m_lines.emplace_back(trimmed);
    }
    // Damaged bytes hold no value, and are kept out of the way of the next save, which would destroy them.
    const auto holdsValue = [](std::string_view line) {
        const std::size_t equals = line.find('=');
        return equals != std::string_view::npos && Decode(line.substr(equals + 1));
    };
    if (m_lines.empty() || std::ranges::any_of(m_lines, holdsValue))
        return true;
    m_lines.clear();
    SetAsideAsUnreadable(m_path);
    return false;
}

bool RegistryStore::Save() const
{
    std::string text;
    for (const std::string& line : m_lines)
        text.append(line).append("\n");
    return MakeWayForSave(m_path) && WriteFileAtomically(m_path, text, kPrivateFile);
}

} // namespace platform
