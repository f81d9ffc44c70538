#include "converter/ProfileCatalogue.h"

#include <algorithm>

namespace {

constexpr int kVersions[] = {4, 7, 8, 9};

Profile ReadProfile(const CMediaGraph& graph, int version, int index)
{
    Profile profile{.version = version};
    graph.GetSystemProfileInfo(version, index, &profile.info);
    profile.name.resize(profile.info.nNameLength);
    profile.description.resize(profile.info.nDescriptionLength);
    ProfileInfo texts{.pszName = profile.name.data(), .pszDescription = profile.description.data()};
    graph.GetSystemProfileInfo(version, index, &texts);
    return profile;
}

} // namespace

std::vector<Profile> LoadProfileCatalogue()
{
    std::vector<Profile> catalogue;
    const MediaGraphPtr graph = CreateMediaGraph();
    if (!graph || !graph->CreateProfileManager())
        return catalogue;
    for (const int version : kVersions) {
        const int count = graph->GetSystemProfileCount(version).value_or(0);
        for (int index = 0; index < count; ++index)
            catalogue.push_back(ReadProfile(*graph, version, index));
    }
    return catalogue;
}

const Profile* FindProfile(const std::vector<Profile>& catalogue, int version, std::string_view name)
{
    const auto found = std::ranges::find_if(
        catalogue, [&](const Profile& profile) { return profile.version == version && profile.name == name; });
    return found == catalogue.end() ? nullptr : &*found;
}
