#include "mediagraph/MediaGraphObject.h"

#include "platform/media/SystemProfiles.h"

#include <cstring>

namespace {

constexpr float kFrameTimeUnitsPerSecond = 1e7F;

StreamType StreamTypeOf(const platform::SystemProfile& profile)
{
    if (profile.audio)
        return profile.video ? StreamType::AudioAndVideo : StreamType::Audio;
    return profile.video ? StreamType::Video : StreamType::Neither;
}

void GiveText(const std::string& text, std::uint32_t& length, char* buffer)
{
    length = text.size();
    if (buffer)
        std::memcpy(buffer, text.c_str(), text.size() + 1);
}

void Describe(const platform::SystemProfile& profile, ProfileInfo& info)
{
    info.nStreamType = StreamTypeOf(profile);
    GiveText(profile.name, info.nNameLength, info.pszName);
    GiveText(profile.description, info.nDescriptionLength, info.pszDescription);
    if (profile.audio) {
        info.nChannels = profile.audio->channels;
        info.nSamplesPerSec = profile.audio->sampleRate;
        info.wBitsPerSample = platform::AudioFormat::kBitsPerSample;
    }
    if (profile.video) {
        info.dwVideoBitRate = profile.video->bitRate;
        info.fAvgTimePerFrame = kFrameTimeUnitsPerSecond / profile.video->frameRate;
        info.wWidth = profile.video->width;
        info.wHeight = profile.video->height;
    }
}

} // namespace

bool MediaGraphObject::CreateProfileManager()
{
    m_hasProfileManager = true;
    return true;
}

std::optional<int> MediaGraphObject::GetSystemProfileCount(int version) const
{
    if (!m_hasProfileManager)
        return std::nullopt;
    return platform::SystemProfiles(version).size();
}

bool MediaGraphObject::GetSystemProfileInfo(int version, int index, ProfileInfo* info) const
{
    if (!info || index < 0 || index >= GetSystemProfileCount(version).value_or(0))
        return false;
    Describe(platform::SystemProfiles(version)[index], *info);
    return true;
}

bool MediaGraphObject::SetProfile(int version, std::optional<std::string_view> profileName)
{
    if (!profileName || !Store(m_profileName, profileName))
        return false;
    m_version = version;
    return true;
}
