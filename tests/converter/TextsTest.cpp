#include "converter/DisplayTexts.h"
#include "tests/support/Widgets.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

TEST(TextsTest, FiguresReadAsUsersKnowThem)
{
    const std::pair<QString, QString> cases[] = {
        {FormatTime(59), "00:00:59"},
        {FormatTime(100 * 3600 + 125), "100:02:05"},
        {FormatFileSize(0), "0B"},
        {FormatFileSize(1023), "1,023B"},
        {FormatFileSize(2047), "1KB"},
        {FormatFileSize(1048576), "1,024KB"},
        {FormatFileDate(QDateTime({1980, 1, 2}, {2, 3, 55}).toSecsSinceEpoch()), "Wed Jan 02 02:03:55 1980"},
        {FormatAudio({.nChannels = 1, .nSamplesPerSec = 8999, .wBitsPerSample = 16}), " 8kHz  16Bits  1Channels"},
        {FormatVideo({.dwVideoBitRate = 275 * 1024, .fAvgTimePerFrame = 333334, .wWidth = 320, .wHeight = 240}),
         "320x240  30fps  275kbps"},
        {FormatVideo({}), "0x0   0fps  0kbps"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(text, expected);
}

} // namespace
