#include "platform/secure/FileVersion.h"

#include "platform/core/Files.h"
#include "platform/core/Paths.h"

#include <gmock/gmock.h>

#include <elf.h>

namespace {

using namespace platform;

TEST(FileVersion, IsFoundInAStampedProgramOnly)
{
    EXPECT_EQ(FindFileVersion(ReadFile(ProgramPath()).value()), "2.0.20070925");
    EXPECT_EQ(FindFileVersion(ReadFile("/bin/sh").value()), std::nullopt);
    EXPECT_EQ(FindFileVersion("#!/bin/sh\n# .orvanel.version\n"), std::nullopt);
    EXPECT_EQ(FindFileVersion(""), std::nullopt);
}

TEST(FileVersion, ADamagedImageNeverLeadsOutsideItself)
{
    std::string image = ReadFile(ProgramPath()).value();
    const std::size_t table = reinterpret_cast<const Elf64_Ehdr*>(image.data())->e_shoff;
    for (const std::size_t size : {std::size_t{EI_NIDENT}, sizeof(Elf64_Ehdr), table, image.size() - 1})
        EXPECT_EQ(FindFileVersion(image.substr(0, size)), std::nullopt) << size;

    // Every field of the header and of the section table gets huge in turn, so that sums of them overflow too.
    constexpr std::size_t kField = sizeof(Elf64_Off);
    for (const auto& [begin, end] : {std::pair{std::size_t{0}, sizeof(Elf64_Ehdr)}, {table, image.size()}}) {
        for (std::size_t at = begin; at + kField <= end; ++at) {
            const std::string sound = image.substr(at, kField);
            image.replace(at, kField, kField, '\xff');
            if (const auto version = FindFileVersion(image)) {
                EXPECT_TRUE(version->begin() >= image.data() && version->end() <= image.data() + image.size()) << at;
            }
            image.replace(at, kField, sound);
        }
    }
}

} // namespace
