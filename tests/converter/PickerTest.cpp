#include "converter/FlvPickerDlg.h"
#include "platform/core/Paths.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Widgets.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace {

using namespace support;
using testing::ElementsAre;
namespace fs = std::filesystem;

std::vector<QString> ChildNames(const QTreeWidgetItem& item)
{
    std::vector<QString> names;
    for (int i = 0; i < item.childCount(); ++i)
        names.push_back(item.child(i)->text(0));
    return names;
}

TEST(PickerTest, GivesTheCheckedFlvFilesOfTheFolder)
{
    const std::string home = platform::HomeFolder();
    for (const char* name : {"a10.flv", "a2.flv", "B.FLV", "c.Flv", "d.mp4", "folder.flv/e.flv", "z\xff.flv"})
        WriteFile(home + name, "FLV");
    fs::create_symlink("nowhere", home + "dangling.flv");
    fs::resize_file(home + "a2.flv", 5ULL << 30);

    CFlvPickerDlg picker;
    auto& list = *picker.findChild<platform::ProgressList*>();
    EXPECT_EQ(list.SelectedRow(), 0);
    EXPECT_EQ(list.Cell(0, 1).text, "5,242,880KB");
    list.model()->setData(list.model()->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    Child(picker, "OK").click();
    EXPECT_THAT(picker.Paths(), ElementsAre(home + "a2.flv", home + "B.FLV", home + "z\xff.flv"));
}

TEST(PickerTest, ReadsAFolderOnceWhenItIsFirstNeeded)
{
    const std::string videos = platform::HomeFolder() + "Videos/";
    WriteFile(videos + "b/clip.flv", "FLV");
    CFlvPickerDlg picker;
    auto& tree = *picker.findChild<QTreeWidget*>();
    const auto& list = *picker.findChild<platform::ProgressList*>();
    EXPECT_THAT(ChildNames(*tree.invisibleRootItem()), ElementsAre("Home", "/"));

    QTreeWidgetItem& item = *tree.findItems("Videos", Qt::MatchRecursive).at(0);
    for (const char* name : {".hidden", "C", "vanishes"})
        fs::create_directory(videos + name);
    item.setExpanded(true);
    item.setExpanded(false);
    fs::remove(videos + "vanishes");
    item.setExpanded(true);
    ASSERT_THAT(ChildNames(item), ElementsAre("b", "C", "vanishes", ".hidden"));

    tree.setCurrentItem(item.child(0));
    EXPECT_EQ(list.Cell(0, 3).text.toStdString(), videos + "b/clip.flv");
    tree.setCurrentItem(item.child(2));
    EXPECT_EQ(list.RowCount(), 0);
}

} // namespace
