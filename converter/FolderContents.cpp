#include "converter/FolderContents.h"

#include "platform/core/Paths.h"

#include <QCollator>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

constexpr int kEntriesOfAQuickLook = 500;

using EntryTest = std::function<bool(const fs::directory_entry&)>;

// Stops at the first entry that passes.
bool AnyEntry(const std::string& folder, const EntryTest& test)
{
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; entry != end; entry.increment(error)) {
        if (test(*entry))
            return true;
    }
    return false;
}

bool IsSubfolder(const fs::directory_entry& entry)
{
    std::error_code error;
    return entry.is_directory(error);
}

std::vector<std::string> ListSorted(const std::string& folder, const EntryTest& wanted)
{
    // The C locale, which a bare session has, knows neither numbers nor letter case.
    QCollator collator(QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale());
    collator.setNumericMode(true);

    struct Found {
        bool hidden;
        QCollatorSortKey key;
        std::string path;
    };
    std::vector<Found> found;
    AnyEntry(folder, [&](const fs::directory_entry& entry) {
        if (wanted(entry)) {
            const QString name = QString::fromStdString(entry.path().filename());
            found.push_back({name.startsWith('.'), collator.sortKey(name), entry.path()});
        }
        return false;
    });
    std::ranges::sort(found,
                      [](const Found& a, const Found& b) { return a.hidden == b.hidden ? a.key < b.key : b.hidden; });

    std::vector<std::string> paths(found.size());
    std::ranges::transform(found, paths.begin(), &Found::path);
    return paths;
}

} // namespace

bool HasFlvExtension(std::string_view path)
{
    const std::string_view extension = platform::ExtensionOf(path);
    return extension == ".flv" || extension == ".FLV";
}

// Hidden folders are listed because the suite's own downloads lie in one by default.
std::vector<std::string> ListSubfolders(const std::string& folder)
{
    return ListSorted(folder, IsSubfolder);
}

std::vector<std::string> ListFlvFiles(const std::string& folder)
{
    return ListSorted(folder, [](const fs::directory_entry& entry) {
        return HasFlvExtension(entry.path().native()) && !IsSubfolder(entry);
    });
}

bool MayHaveSubfolders(const std::string& folder)
{
    int seen = 0;
    return AnyEntry(folder, [&seen](const fs::directory_entry& entry) {
        return IsSubfolder(entry) || ++seen > kEntriesOfAQuickLook;
    });
}
