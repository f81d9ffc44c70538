#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// The content of a private-profile (ini) file. Names of sections and keys are matched without regard to case, and of
// a repeated name the first counts.
class ProfileFile {
public:
    static ProfileFile Parse(std::string_view text);
    // Empty when the file cannot be read.
    static ProfileFile Load(const std::string& path);

    std::string Serialize() const;

    std::size_t SectionCount() const { return m_sections.size(); }
    std::string_view SectionName(std::size_t index) const { return m_sections[index].name; }
    bool HasSection(std::string_view section) const;
    std::optional<std::string_view> Get(std::string_view section, std::string_view key) const;
    void Set(std::string_view section, std::string_view key, std::string_view value);

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

    Section& OpenSection(std::string_view name);

    std::vector<Section> m_sections;
    std::unordered_map<std::string, std::size_t> m_sectionByName;
};

// A value as it stands on one line. Most stand as they are; one that a line cannot carry is written $'like\nthis'.
std::string EncodeLineValue(std::string_view value);
// Also takes the blanks and one pair of plain quotes from around a value.
std::string DecodeLineValue(std::string_view text);

} // namespace platform
