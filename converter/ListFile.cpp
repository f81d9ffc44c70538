#include "converter/ListFile.h"

#include "converter/OutputPaths.h"
#include "engine/helpers/IniFile.h"
#include "platform/core/Files.h"

namespace {

constexpr char kEntrySection[] = "FLV ";

void ExchangeCount(CIniFile& file, bool load, int& count)
{
    file.ExchangeInt(load, count, "nCount", 0, "FLV Count");
}

void ExchangeEntry(CIniFile& file, bool load, std::string_view section, FileEntry& entry)
{
    file.SetSection(section);
    file.ExchangeDword(load, entry.id, "FLVID");
    file.ExchangeString(load, entry.input, "InputFilePath");
    file.ExchangeString(load, entry.output, "OutputFilePath");
}

} // namespace

std::string GetListFilePath(const std::string& programFolder)
{
    return programFolder + "Tarnwick.ini";
}

std::vector<FileEntry> ReadListFile(const std::string& path)
{
    CIniFile file(path);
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

void WriteListFile(const std::string& path, std::vector<FileEntry> entries)
{
    CIniFile file(path, CIniFile::StartEmpty{});
    int count = static_cast<int>(entries.size());
    ExchangeCount(file, false, count);
    for (int index = 0; index < count; ++index)
        ExchangeEntry(file, false, kEntrySection + std::to_string(index), entries[index]);
}
