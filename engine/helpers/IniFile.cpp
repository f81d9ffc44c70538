#include "engine/helpers/IniFile.h"

#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <utility>

namespace {

std::string_view ProgramName()
{
    return platform::StemOf(platform::ProgramPath());
}

std::string FullPath(std::string_view path, bool useModuleFolder)
{
    if (path.starts_with('/'))
        return std::string(path);
    std::error_code error;
    std::string folder =
        useModuleFolder ? platform::ProgramFolder() : platform::AsFolder(std::filesystem::current_path(error).native());
    return path.empty() ? folder.append(ProgramName()).append(".ini") : folder.append(path);
}

} // namespace

CIniFile::CIniFile(std::string_view path, std::string_view section, bool useModuleFolder)
    : m_path(FullPath(path, useModuleFolder)), m_section(section.empty() ? ProgramName() : section)
{
    const std::optional<std::string> text = platform::ReadFile(m_path);
    if (!text)
        platform::MakeWayForSave(m_path);
    m_content = platform::ProfileFile::Parse(text.value_or(""));
    m_holdsText = !platform::Trim(text.value_or("")).empty();
}

void CIniFile::ExpectKey(std::string_view key, Section section)
{
    if (m_holdsText && !m_content.Get(Select(section), key) && platform::SetAsideAsUnreadable(m_path)) {
        m_content = {};
        m_holdsText = false;
    }
}

CIniFile::CIniFile(std::string_view path, StartEmpty)
    : m_path(FullPath(path, false)), m_section(ProgramName()), m_changed(true)
{}

std::vector<std::string> CIniFile::NumberedSections(std::string_view prefix, std::int64_t count) const
{
    std::map<std::uint64_t, std::string_view> found;
    for (std::size_t i = 0; i < m_content.SectionCount(); ++i) {
        const std::string_view name = m_content.SectionName(i);
        if (!platform::StartsWithNoCase(name, prefix))
            continue;
        if (const auto number = platform::ParseUnsigned(name.substr(prefix.size()));
            number && std::cmp_less(*number, count))
            found.emplace(*number, name);
    }
    std::vector<std::string> names;
    names.reserve(found.size());
    for (const auto& [number, name] : found)
        names.emplace_back(name);
    return names;
}

std::string CIniFile::GetString(std::string_view key, std::string_view fallback, Section section)
{
    const std::string_view value = m_content.Get(Select(section), key).value_or(fallback);
    return std::string(platform::CutToCharacters(value, kMaxValueLength));
}

std::int64_t CIniFile::GetInt(std::string_view key, std::int64_t fallback, Section section)
{
    const std::optional<std::string_view> value = m_content.Get(Select(section), key);
    return value ? platform::LeadingNumber(*value) : fallback;
}

void CIniFile::WriteString(std::string_view key, std::string_view value, Section section)
{
    m_content.Set(Select(section), key, value);
    m_changed = true;
}

void CIniFile::WriteInt(std::string_view key, std::int64_t value, Section section)
{
    WriteString(key, std::to_string(value), section);
}

void CIniFile::ExchangeString(bool load, std::string& value, std::string_view key, std::string_view fallback,
                              Section section)
{
    if (load)
        value = GetString(key, fallback, section);
    else
        WriteString(key, value, section);
}

void CIniFile::ExchangeInt(bool load, int& value, std::string_view key, int fallback, Section section)
{
    using Limits = std::numeric_limits<int>;
    if (load)
        value =
            static_cast<int>(std::clamp<std::int64_t>(GetInt(key, fallback, section), Limits::min(), Limits::max()));
    else
        WriteInt(key, value, section);
}

void CIniFile::ExchangeDword(bool load, std::uint32_t& value, std::string_view key, std::uint32_t fallback,
                             Section section)
{
    // The file holds the value's bits as a signed number.
    if (load)
        value = static_cast<std::uint32_t>(GetInt(key, fallback, section));
    else
        WriteInt(key, static_cast<std::int32_t>(value), section);
}

bool CIniFile::Flush()
{
    if (m_changed)
        m_changed = !platform::MakeWayForSave(m_path) ||
                    !platform::WriteFileAtomically(m_path, m_content.Serialize(), platform::kPrivateFile);
    return !m_changed;
}

const std::string& CIniFile::Select(Section section)
{
    if (section)
        m_section = *section;
    return m_section;
}
