#include "platform/secure/FileVersion.h"
#include "platform/secure/Signature.h"
#include "tests/fuzz/Fuzzer.h"

void Fuzz(std::string_view input)
{
    // This key has signed one thing, the seed: "content" as the file "Kestrune".
    const std::vector<std::string> publishers = {"RWTxb6vYGSXWAOzdWaJZaStWHmpbEW1PEaF1AQNM8q53xnol3ee85wAJ"};
    const std::optional<platform::FileSignature> signature =
        platform::FileSignature::Read(input, "Kestrune", publishers);
    Require(!signature || !signature->Covers("changed"), "changed content never passes");
    Require(!signature || platform::StatedSigningTime(input) == signature->SignedAt(), "the time is the one stated");
    Require(!platform::FileSignature::Read(input, "Nivvick", publishers), "another name never passes");
    if (const auto own = platform::FileSignature::Read(input, "Kestrune", {std::string(input)}))
        own->Covers("content");

    if (const std::optional<std::string_view> version = platform::FindFileVersion(input))
        Require(input.find(*version) != input.npos, "a version lies inside its file");
}
