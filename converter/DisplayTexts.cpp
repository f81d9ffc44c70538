#include "converter/DisplayTexts.h"

#include <QDateTime>
#include <QLocale>

namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kMinutesPerHour = 60;
constexpr unsigned kKilo = 1024;
constexpr unsigned kHertzPerKilohertz = 1000;
constexpr double kFrameTimeUnitsPerSecond = 1e7;

} // namespace

QString FormatTime(int seconds)
{
    const int minutes = seconds / kSecondsPerMinute;
    return QString::asprintf("%02d:%02d:%02d", minutes / kMinutesPerHour, minutes % kMinutesPerHour,
                             seconds % kSecondsPerMinute);
}

QString FormatFileSize(std::uint64_t bytes)
{
    const QLocale withCommas(QLocale::English, QLocale::UnitedStates);
    return bytes < kKilo ? withCommas.toString(bytes) + "B" : withCommas.toString(bytes / kKilo) + "KB";
}

QString FormatFileDate(std::time_t time)
{
    return QLocale::c().toString(QDateTime::fromSecsSinceEpoch(time), "ddd MMM dd HH:mm:ss yyyy");
}

QString FormatAudio(const ProfileInfo& profile)
{
    return QString::asprintf("%2ukHz  %dBits  %dChannels", profile.nSamplesPerSec / kHertzPerKilohertz,
                             profile.wBitsPerSample, profile.nChannels);
}

QString FormatVideo(const ProfileInfo& profile)
{
    const double frameRate = profile.fAvgTimePerFrame > 0 ? kFrameTimeUnitsPerSecond / profile.fAvgTimePerFrame : 0;
    return QString::asprintf("%dx%d  %2.0ffps  %ukbps", profile.wWidth, profile.wHeight, frameRate,
                             profile.dwVideoBitRate / kKilo);
}
