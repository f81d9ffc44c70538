#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the update server offers. It comes over plain HTTP, so none of it can be trusted.

struct ManifestFile {
    std::string Name;
    std::string FileVersion;
    std::string DestDir;
    std::string Url;
};

struct Manifest {
    std::string Version;
    // None when the manifest counts files that it does not describe.
    std::optional<std::vector<ManifestFile>> Files;
};

Manifest ParseManifest(std::string_view text);
