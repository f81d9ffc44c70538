#pragma once

#include "mediagraph/MediaGraph.h"

#include <string>
#include <string_view>
#include <vector>

struct Profile {
    int version = 0;
    std::string name;
    std::string description;
    // The streams and their figures; its text pointers are null.
    ProfileInfo info;
};

// The system profiles, by rising version; empty when the library cannot list them.
std::vector<Profile> LoadProfileCatalogue();

// Null when that version has no profile of exactly this name.
const Profile* FindProfile(const std::vector<Profile>& catalogue, int version, std::string_view name);
