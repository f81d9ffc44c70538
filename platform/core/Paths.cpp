#include "platform/core/Paths.h"

#include "platform/core/Files.h"
#include "platform/core/Text.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace platform {
namespace {

// The base directory rules ignore a relative path.
std::string FolderFromEnvironment(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && value[0] == '/' ? AsFolder(value) : std::string();
}

std::string ConfiguredPicturesFolder()
{
    constexpr std::string_view kSetting = "XDG_PICTURES_DIR=";
    constexpr std::string_view kHome = "$HOME/";
    const std::string settings = ReadFile(ConfigFolder() + "user-dirs.dirs").value_or("");
    for (const std::string_view line : Split(settings, "\n")) {
        if (!line.starts_with(kSetting))
            continue;
        const std::string_view value = Trim(line.substr(kSetting.size()), "\" ");
        return AsFolder(value.starts_with(kHome) ? HomeFolder().append(value.substr(kHome.size())) : value);
    }
    return HomeFolder() + "Pictures/";
}

} // namespace

const std::string& ProgramPath()
{
    static const std::string path = [] {
        std::error_code error;
        return std::filesystem::read_symlink("/proc/self/exe", error).string();
    }();
    return path;
}

std::string ProgramFolder()
{
    return std::string(FolderOf(ProgramPath()));
}

std::string HomeFolder()
{
    if (std::string folder = FolderFromEnvironment("HOME"); !folder.empty())
        return folder;
    const passwd* user = getpwuid(getuid());
    return user ? AsFolder(user->pw_dir) : "/";
}

std::string ConfigFolder()
{
    const std::string folder = FolderFromEnvironment("XDG_CONFIG_HOME");
    return folder.empty() ? HomeFolder() + ".config/" : folder;
}

std::string PicturesFolder()
{
    const std::string folder = ConfiguredPicturesFolder();
    return IsFolder(folder) ? folder : HomeFolder();
}

std::string RuntimeFolder()
{
    const std::string session = FolderFromEnvironment("XDG_RUNTIME_DIR");
    // After `su` the variable still names the other user's folder.
    const bool usable = !session.empty() && access(session.c_str(), W_OK) == 0;
    const std::string path = usable ? session + "Orvanel" : Format("/tmp/Orvanel-%u", geteuid());
    mkdir(path.c_str(), S_IRWXU);
    struct stat status {};
    const bool ours = lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid();
    return ours ? AsFolder(path) : std::string();
}

std::string AsFolder(std::string_view path)
{
    std::string folder(path);
    if (!folder.empty() && !folder.ends_with('/'))
        folder += '/';
    return folder;
}

std::string NormalPath(std::string_view path)
{
    return std::filesystem::path(path).lexically_normal().native();
}

std::string_view FolderOf(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

std::string_view FileNameOf(std::string_view path)
{
    return path.substr(FolderOf(path).size());
}

std::string_view StemOf(std::string_view path)
{
    const std::string_view name = FileNameOf(path);
    return name.substr(0, name.rfind('.'));
}

std::string_view ExtensionOf(std::string_view path)
{
    return FileNameOf(path).substr(StemOf(path).size());
}

std::optional<std::string> FitPath(std::string_view folder, std::string_view stem, std::string_view ending,
                                   std::size_t maxCharacters, std::size_t spareNameBytes)
{
    const std::size_t fixedCharacters = CountCharacters(folder) + CountCharacters(ending);
    const std::size_t fixedBytes = ending.size() + spareNameBytes;
    if (fixedCharacters > maxCharacters || fixedBytes > NAME_MAX)
        return std::nullopt;
    stem = CutToBytes(CutToCharacters(stem, maxCharacters - fixedCharacters), NAME_MAX - fixedBytes);
    return std::string(folder).append(stem).append(ending);
}

std::optional<std::string> FindFreeNumberedPath(const NumberedPath& make, std::uint32_t first,
                                                const std::function<bool(const std::string&)>& isTaken)
{
    std::optional<std::string> candidate = make(std::nullopt);
    for (std::uint32_t number = first; candidate && isTaken(*candidate); ++number)
        candidate = make(number);
    return candidate;
}

} // namespace platform
