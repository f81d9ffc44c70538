#pragma once

#include "platform/core/ProfileFile.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One ini file and a current section. The file is read once, at construction, and is replaced as a whole by Flush or
// the destructor. An operation that is given a section makes it the current one. A file that cannot be read is moved
// aside, so that what is written next does not destroy it.
class CIniFile {
public:
    using Section = std::optional<std::string_view>;

    static constexpr std::size_t kMaxValueLength = 2082;

    // An empty path and an empty section are named after the program. A relative path lies in the program's folder
    // with `useModuleFolder`, else in the current one.
    explicit CIniFile(std::string_view path, std::string_view section = {}, bool useModuleFolder = false);
    // For reading content that is in memory already.
    explicit CIniFile(platform::ProfileFile content) : m_content(std::move(content)) {}
    // Does not read the file, which will hold only what is written from now on.
    struct StartEmpty {};
    CIniFile(std::string_view path, StartEmpty);
    CIniFile(const CIniFile&) = delete;
    CIniFile& operator=(const CIniFile&) = delete;
    // Leaves errno as it was, which may tell why a Flush just before failed.
    virtual ~CIniFile()
    {
        const int error = errno;
        Flush();
        errno = error;
    }

    // For a file of a kind that always holds this key, even when saved empty: one that holds something else, such as
    // damaged bytes, is moved aside as one that cannot be read, and reads as empty.
    void ExpectKey(std::string_view key, Section section = {});

    void SetSection(std::string_view section) { m_section = section; }
    bool HasSection(std::string_view section) const { return m_content.HasSection(section); }
    // Of the sections PREFIX0 to PREFIX<count - 1>, those that exist, in that order. A huge count costs nothing.
    std::vector<std::string> NumberedSections(std::string_view prefix, std::int64_t count) const;

    std::string GetString(std::string_view key, std::string_view fallback = {}, Section section = {});
    std::int64_t GetInt(std::string_view key, std::int64_t fallback = 0, Section section = {});
    void WriteString(std::string_view key, std::string_view value, Section section = {});
    void WriteInt(std::string_view key, std::int64_t value, Section section = {});

    // For code that loads and saves the same fields with one routine.
    void ExchangeString(bool load, std::string& value, std::string_view key, std::string_view fallback = {},
                        Section section = {});
    void ExchangeInt(bool load, int& value, std::string_view key, int fallback = 0, Section section = {});
    void ExchangeDword(bool load, std::uint32_t& value, std::string_view key, std::uint32_t fallback = 0,
                       Section section = {});

    // False when the file could not be replaced; it is then as it was.
    bool Flush();

private:
    const std::string& Select(Section section);

    std::string m_path;
    std::string m_section;
    platform::ProfileFile m_content;
    bool m_holdsText = false;
    bool m_changed = false;
};
