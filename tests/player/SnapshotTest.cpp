#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "player/BitmapFile.h"
#include "player/SnapshotDlg.h"
#include "tests/support/Clips.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"
#include "tests/support/Widgets.h"

#include <QLabel>
#include <gmock/gmock.h>

#include <sys/resource.h>

#include <csignal>

namespace {

using namespace std::string_literals;

class Snapshot : public testing::Test {
protected:
    std::string Play(const support::Clip& clip)
    {
        std::string file = support::MakeClip(folder / "clip.flv", clip);
        graph = CreateMediaGraph();
        EXPECT_TRUE(graph->OpenForPlayback(file, true) && graph->Run());
        return file;
    }

    support::TempFolder folder;
    const std::string path = platform::HomeFolder() + "wd.bmp";
    MediaGraphPtr graph;
};

TEST_F(Snapshot, IsTheFrameAsFfmpegDecodesIt)
{
    support::WriteFile(path, support::RandomBytes(1 << 20));
    const std::string clip = Play({.width = 320, .height = 240, .seconds = 60, .frameRate = 2, .picture = "smptebars"});
    const CSnapshotDlg dialog(nullptr, *graph);

    const std::string file = platform::ReadFile(path).value();
    EXPECT_EQ(file.size(), 320 * 240 * 4 + 54);
    EXPECT_EQ(file.substr(0, 26), "BM\x36\xb0\x04\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x40\x01\0\0\xf0\0\0\0"s);

    const std::string ours = support::DecodeFrame(path);
    const std::string theirs = support::DecodeFrame(clip);
    ASSERT_EQ(ours.size(), theirs.size());
    double difference = 0;
    for (std::size_t i = 0; i < ours.size(); ++i)
        difference += std::abs(static_cast<std::uint8_t>(ours[i]) - static_cast<std::uint8_t>(theirs[i]));
    EXPECT_LT(difference / ours.size(), 2);
}

TEST_F(Snapshot, AFailedWriteIsReportedAndLeavesTheEarlierPicture)
{
    support::WriteFile(path, "earlier");
    Play({.seconds = 60, .frameRate = 2});

    rlimit usual{};
    getrlimit(RLIMIT_FSIZE, &usual);
    const rlimit tight{1000, usual.rlim_max};
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tight);
    CSnapshotDlg dialog(nullptr, *graph);
    setrlimit(RLIMIT_FSIZE, &usual);

    support::DialogUser user;
    dialog.show();
    EXPECT_TRUE(support::WaitUntil([&] { return user.TakeMessages() == std::vector{"Get Snapshot failed!"s}; }));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(platform::ReadFile(path), "earlier");
}

TEST_F(Snapshot, IsShownFromAPicturesFolderWhoseNameIsNotText)
{
    const std::string pictures = platform::HomeFolder() + "Bilder \xff\xfe/";
    ASSERT_TRUE(platform::CreateFolder(pictures));
    support::WriteFile(platform::ConfigFolder() + "user-dirs.dirs", "XDG_PICTURES_DIR=\"" + pictures + "\"\n");
    Play({.seconds = 60, .frameRate = 2});
    const CSnapshotDlg dialog(nullptr, *graph);
    EXPECT_TRUE(platform::IsFile(pictures + "wd.bmp"));
    EXPECT_FALSE(dialog.findChild<QLabel*>()->pixmap().isNull());
}

TEST_F(Snapshot, OnlyUncompressedPixelsAreWritten)
{
    const std::uint8_t pixel[4] = {};
    EXPECT_FALSE(SaveBitmapFile(pixel, {.biCompression = 1}, path));
    EXPECT_FALSE(SaveBitmapFile({}, {}, path));
    EXPECT_FALSE(platform::IsFile(path));
}

} // namespace
