#include "platform/core/ProfileFile.h"

#include "platform/core/Files.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace platform {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kEscapedStart = "$'";
constexpr char kEscapedEnd = '\'';

bool IsEscaped(std::string_view text)
{
    return text.size() > kEscapedStart.size() && text.starts_with(kEscapedStart) && text.ends_with(kEscapedEnd);
}

bool IsQuoted(std::string_view text)
{
    return text.size() >= 2 && text.front() == text.back() && (text.front() == '"' || text.front() == '\'');
}

template <typename Entries>
auto FindKey(Entries& entries, std::string_view key)
{
    return std::ranges::find_if(entries, [key](const auto& entry) { return EqualsNoCase(entry.key, key); });
}

} // namespace

ProfileFile ProfileFile::Parse(std::string_view text)
{
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());

    ProfileFile file;
    Section* section = nullptr;
    for (std::string_view line : Split(text, "\n")) {
        line = Trim(line);
        const std::size_t equals = line.find('=');
        if (line.starts_with('['))
            section = &file.OpenSection(Trim(line.substr(1, line.find(']') - 1)));
        else if (section && !line.starts_with(';') && equals != std::string_view::npos)
            section->entries.push_back(
                {std::string(Trim(line.substr(0, equals))), DecodeLineValue(line.substr(equals + 1))});
    }
    return file;
}

ProfileFile ProfileFile::Load(const std::string& path)
{
    return Parse(ReadFile(path).value_or(""));
}

std::string ProfileFile::Serialize() const
{
    std::string text;
    for (const Section& section : m_sections) {
        text.append("[").append(section.name).append("]\n");
        for (const Entry& entry : section.entries)
            text.append(entry.key).append("=").append(EncodeLineValue(entry.value)).append("\n");
    }
    return text;
}

bool ProfileFile::HasSection(std::string_view section) const
{
    return m_sectionByName.contains(ToLower(section));
}

std::optional<std::string_view> ProfileFile::Get(std::string_view section, std::string_view key) const
{
    const auto index = m_sectionByName.find(ToLower(section));
    if (index == m_sectionByName.end())
        return std::nullopt;
    const std::vector<Entry>& entries = m_sections[index->second].entries;
    const auto entry = FindKey(entries, key);
    if (entry == entries.end())
        return std::nullopt;
    return entry->value;
}

void ProfileFile::Set(std::string_view section, std::string_view key, std::string_view value)
{
    std::vector<Entry>& entries = OpenSection(section).entries;
    if (const auto entry = FindKey(entries, key); entry != entries.end())
        entry->value = value;
    else
        entries.push_back({std::string(key), std::string(value)});
}

ProfileFile::Section& ProfileFile::OpenSection(std::string_view name)
{
    const auto [index, added] = m_sectionByName.try_emplace(ToLower(name), m_sections.size());
    if (added)
        m_sections.push_back({std::string(name), {}});
    return m_sections[index->second];
}

std::string EncodeLineValue(std::string_view value)
{
    if (value.find_first_of("\r\n") == std::string_view::npos && Trim(value) == value && !IsEscaped(value) &&
        !IsQuoted(value))
        return std::string(value);

    std::string text(kEscapedStart);
    for (const char c : value) {
        if (c == '\n')
            text += "\\n";
        else if (c == '\r')
            text += "\\r";
        else if (c == '\\')
            text += "\\\\";
        else
            text += c;
    }
    return text + kEscapedEnd;
}

std::string DecodeLineValue(std::string_view text)
{
    text = Trim(text);
    if (!IsEscaped(text))
        return std::string(IsQuoted(text) ? text.substr(1, text.size() - 2) : text);

    text.remove_prefix(kEscapedStart.size());
    text.remove_suffix(1);
    std::string value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            c = text[++i];
            if (c == 'n')
                c = '\n';
            else if (c == 'r')
                c = '\r';
        }
        value += c;
    }
    return value;
}

} // namespace platform
