#include "engine/helpers/RegistryKey.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace {

using Root = CRegistryKey::Root;

std::string SettingsPath()
{
    return platform::ConfigFolder() + "Orvanel/Kestrune.conf";
}

TEST(RegistryKey, KeepsTypedValuesInAPrivateFile)
{
    CRegistryKey key;
    EXPECT_FALSE(key.Open(Root::LocalMachine, kKestruneKey));
    EXPECT_FALSE(key.WriteDword("Max tasks", 1));
    ASSERT_TRUE(key.Create(Root::LocalMachine, kKestruneKey));
    key.WriteDword("Max tasks", 5);
    key.WriteString("Net Adapter", "eth0");
    key.WriteBinary("Proxy Password", {0x0a, 0x1b});
    EXPECT_EQ(platform::ReadFile(SettingsPath()),
              "Max tasks=dword:5\nNet Adapter=text:eth0\nProxy Password=binary:0a1b\n");
    EXPECT_EQ(platform::GetFileStatus(SettingsPath())->permissions, 0600u);

    key.WriteString("Location", "a\nMax tasks=dword:9");
    const CRegistryKey reader(kKestruneKey);
    EXPECT_EQ(reader.ReadString("Location", "", 99), "a\nMax tasks=dword:9");
    EXPECT_EQ(reader.ReadBinary("Proxy Password"), (platform::Bytes{0x0a, 0x1b}));
    EXPECT_FALSE(CRegistryKey().Open(Root::CurrentUser, kKestruneKey));
}

TEST(RegistryKey, UnfitValuesReadAsTheDefault)
{
    support::WriteFile(SettingsPath(), "text=text:four\nnumber=dword:7\nhuge=dword:4294967296\nodd=binary:abc\njunk\n");
    const CRegistryKey key(kKestruneKey);

    EXPECT_EQ(key.ReadString("text", "default", 4), "four");
    EXPECT_EQ(key.ReadString("text", "default", 3), "default");
    EXPECT_EQ(key.ReadString("number", "default", 99), "default");
    EXPECT_TRUE(key.ReadBool("number", false));
    EXPECT_EQ(key.ReadDword("text", 3), 3u);
    EXPECT_EQ(key.ReadDword("huge", 3), 3u);
    EXPECT_FALSE(key.ReadBinary("odd"));
}

TEST(RegistryKey, AWriteThatMissesTheDiskFailsEveryTime)
{
    CRegistryKey key(kKestruneKey);
    std::filesystem::remove_all(platform::FolderOf(SettingsPath()));
    EXPECT_FALSE(key.WriteDword("Max tasks", 5));
    EXPECT_FALSE(key.WriteDword("Max tasks", 5));
}

TEST(RegistryKey, WritersAtOneTimeLoseNothing)
{
    constexpr unsigned kWriters = 4;
    constexpr unsigned kValues = 40;
    {
        std::vector<std::jthread> writers;
        for (unsigned writer = 0; writer < kWriters; ++writer) {
            writers.emplace_back([writer] {
                CRegistryKey key(kKestruneKey);
                for (unsigned value = writer; value < kValues; value += kWriters)
                    key.WriteDword(std::to_string(value), value);
            });
        }
    }
    const CRegistryKey key(kKestruneKey);
    for (unsigned value = 0; value < kValues; ++value)
        EXPECT_EQ(key.ReadDword(std::to_string(value), kValues), value);
}

} // namespace
