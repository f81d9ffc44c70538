#include "engine/capture/VideoDetectors.h"
#include "mainapp/SavePath.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "tests/fuzz/Fuzzer.h"

#include <climits>
#include <utility>

void Fuzz(std::string_view input)
{
    const std::string folder = "/nonexistent/downloads/";
    for (const std::string& url : DetectVideoUrls(input)) {
        Require(url.starts_with("http://") && url.size() <= kMaxVideoUrlLength && IsValidVideoUrl(url),
                "a reported address is valid");

        bool clash = input.size() % 2 != 0;
        const auto usedByTask = [&clash](const std::string&) { return std::exchange(clash, false); };
        const std::string path = FindFreePath(folder + FileNameFromUrl(url), UINT32_MAX, usedByTask).value();
        Require(platform::FolderOf(path) == folder, "a file stays in the download folder");
        Require(platform::EndsWithNoCase(path, ".flv"), "a file is an FLV file by its name");
        Require(!platform::HasControlCharacter(path) && path.find('|') == path.npos, "a path can be put in a list");
        Require(platform::CountCharacters(path) <= 260 && platform::FileNameOf(path + ".DN").size() <= NAME_MAX,
                "a path fits its record, and its part file the file system");
    }
}
