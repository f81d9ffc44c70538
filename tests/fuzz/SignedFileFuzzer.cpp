#include "platform/secure/FileVersion.h"
#include "platform/secure/Signature.h"
#include "tests/fuzz/Fuzzer.h"

void Fuzz(std::string_view input)
{
    // This key has signed one thing, the seed: "content" as the file "Kestrune".
    const std::vector<std::string> publishers = {"RWRHzEtmBMvn2LHz5bk3/h88ZYU19OZq6JZdY9vlWbqyK4B7fTr5WTOv"};
    Require(!platform::VerifySignature("changed", "Kestrune", input, publishers), "changed content never passes");
    Require(!platform::VerifySignature("content", "Nivvick", input, publishers), "another name never passes");
    platform::VerifySignature("content", "Kestrune", input, {std::string(input)});

    if (const std::optional<std::string_view> version = platform::FindFileVersion(input))
        Require(input.find(*version) != input.npos, "a version lies inside its file");
}
