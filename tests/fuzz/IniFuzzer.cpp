#include "engine/helpers/IniFile.h"
#include "platform/core/Paths.h"
#include "tests/fuzz/Fuzzer.h"
#include "updater/UpdatePlan.h"

void Fuzz(std::string_view input)
{
    using platform::ProfileFile;

    ProfileFile file;
    file.Set("Section", "Key", input);
    const ProfileFile reread = ProfileFile::Parse(file.Serialize());
    Require(reread.SectionCount() == 1 && reread.Get("Section", "Key") == input, "any value reads back whole");

    CIniFile list(ProfileFile::Parse(input));
    for (const std::string& section : list.NumberedSections("Task ", list.GetInt("nCount", 0, "Task Count")))
        Require(list.HasSection(section), "a listed section exists");

    const std::string suite = "/nonexistent/";
    const std::vector<ManifestFile> files = ParseManifest(input).Files.value_or(std::vector<ManifestFile>());
    for (const UpdateFileEntry& entry : PlanUpdate(suite, files).value_or(std::vector<UpdateFileEntry>())) {
        const std::string_view folder = platform::FolderOf(entry.DestinationPath);
        Require(folder == suite || folder == suite + "system/" || folder == suite + "system/drivers/",
                "a file is installed in one of the suite's folders");
        Require(platform::FolderOf(entry.DownloadPath) == UpdateFolder(suite), "a download stays in the update folder");
        Require(entry.DestinationPath.find('\0') == std::string::npos, "a path is the one that the system sees");
    }
}
