#include "converter/ListFile.h"

#include "converter/OutputPaths.h"
#include "engine/helpers/IniFile.h"
#include "platform/core/Files.h"
#include "platform/core/Text.h"

#include <cinttypes>
#include <cstdio>

namespace {

constexpr char kEntrySection[] = "FLV ";
constexpr std::string_view kCountKey = "nCount";
constexpr std::string_view kCountSection = "FLV Count";

void ExchangeCount(CIniFile& file, bool load, int& count)
{
    file.ExchangeInt(load, count, kCountKey, 0, kCountSection);
}

std::string FormatIdentity(const platform::FileIdentity& identity)
{
    return platform::Format("%" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRId64, identity.device, identity.inode,
                            identity.size, identity.modifiedNanoseconds);
}

std::optional<WrittenFiles::File> ParseWrittenFile(const std::string& text)
{
    WrittenFiles::File file;
    platform::FileIdentity& identity = file.identity;
    int length = 0;
    if (std::sscanf(text.c_str(), "%" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNd64 " %n", &identity.device,
                    &identity.inode, &identity.size, &identity.modifiedNanoseconds, &length) != 4 ||
        static_cast<std::size_t>(length) == text.size())
        return std::nullopt;
    file.path = text.substr(length);
    return file;
}

// Each file is "WrittenFile1", "WrittenFile2" and on: its identity, then its path. A list without them, as older
// versions wrote, has rows that replace no file.
void ExchangeWritten(CIniFile& file, bool load, WrittenFiles& written)
{
    const auto key = [](std::size_t index) { return "WrittenFile" + std::to_string(index + 1); };
    if (!load) {
        written.Prune();
        for (std::size_t index = 0; index < written.files.size(); ++index) {
            const WrittenFiles::File& one = written.files[index];
            file.WriteString(key(index), FormatIdentity(one.identity) + ' ' + one.path);
        }
        return;
    }
    for (std::size_t index = 0;; ++index) {
        const std::string value = file.GetString(key(index));
        std::optional<WrittenFiles::File> one = ParseWrittenFile(value);
        if (!one)
            return;
        written.files.push_back(std::move(*one));
    }
}

void ExchangeEntry(CIniFile& file, bool load, std::string_view section, FileEntry& entry)
{
    file.SetSection(section);
    file.ExchangeDword(load, entry.id, "FLVID");
    file.ExchangeString(load, entry.input, "InputFilePath");
    file.ExchangeString(load, entry.output, "OutputFilePath");
    ExchangeWritten(file, load, entry.written);
}

} // namespace

std::string GetListFilePath(const std::string& programFolder)
{
    return programFolder + "Tarnwick.ini";
}

std::vector<FileEntry> ReadListFile(const std::string& path)
{
    CIniFile file(path);
    file.ExpectKey(kCountKey, kCountSection);
    int count = 0;
    ExchangeCount(file, true, count);

    std::vector<FileEntry> entries;
    for (const std::string& section : file.NumberedSections(kEntrySection, count)) {
        FileEntry entry;
        ExchangeEntry(file, true, section, entry);
        if (IsTooLong(entry.output))
            entry.output.clear();
        if (!IsTooLong(entry.input) && platform::IsFile(entry.input))
            entries.push_back(std::move(entry));
    }
    return entries;
}

bool WriteListFile(const std::string& path, std::vector<FileEntry> entries)
{
    CIniFile file(path, CIniFile::StartEmpty{});
    int count = static_cast<int>(entries.size());
    ExchangeCount(file, false, count);
    for (int index = 0; index < count; ++index)
        ExchangeEntry(file, false, kEntrySection + std::to_string(index), entries[index]);
    return file.Flush();
}
