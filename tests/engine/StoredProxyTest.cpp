#include "engine/settings/StoredProxy.h"

#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "tests/support/SecretService.h"

#include <gmock/gmock.h>

namespace {

using testing::FieldsAre;

constexpr char kPasswordValue[] = "Proxy Password";
constexpr char kPassword[] = "correct horse";

ProxySettings ReadAnew()
{
    return StoredProxy().Read(CRegistryKey(kKestruneKey), 8000);
}

TEST(StoredProxy, ComesBackWithThePasswordNowhereInClear)
{
    for (const bool withKeyring : {false, true}) {
        const support::TempHome home;
        std::optional<support::SecretService> keyring;
        if (withKeyring)
            keyring.emplace();
        EXPECT_THAT(ReadAnew(), FieldsAre(false, "", 8000, ProxyType::None, "", ""));

        CRegistryKey key(kKestruneKey);
        EXPECT_TRUE(StoredProxy().Write(key, {true, "proxy", 70000, ProxyType::Socks4a, "me", kPassword}));
        EXPECT_THAT(ReadAnew(), FieldsAre(true, "proxy", 70000, ProxyType::Socks4a, "me", kPassword));
        EXPECT_FALSE(support::IsOnDiskInClear(home.Path(), kPassword));
    }
}

TEST(StoredProxy, APasswordFoundInClearIsProtectedOnceAndCanBeRemoved)
{
    CRegistryKey key(kKestruneKey);
    key.WriteString(kPasswordValue, kPassword);
    ASSERT_TRUE(support::IsOnDiskInClear(platform::HomeFolder(), kPassword));
    StoredProxy stored;
    const ProxySettings proxy = stored.Read(key, 1);
    EXPECT_EQ(proxy.password, kPassword);

    stored.Write(key, proxy);
    EXPECT_FALSE(support::IsOnDiskInClear(platform::HomeFolder(), kPassword));
    const platform::Bytes blob = key.ReadBinary(kPasswordValue).value();
    stored.Write(key, proxy);
    stored.Write(key, stored.Read(key, 1));
    EXPECT_EQ(key.ReadBinary(kPasswordValue), blob);

    stored.Write(key, {});
    EXPECT_EQ(key.ReadString(kPasswordValue, "absent", 99), "");
}

TEST(StoredProxy, APasswordBehindALockedKeyringStaysUntilAnotherIsGiven)
{
    support::SecretService keyring;
    CRegistryKey key(kKestruneKey);
    StoredProxy().Write(key, {.password = kPassword});

    keyring.RestartLocked();
    StoredProxy stored;
    EXPECT_EQ(stored.Read(key, 1).password, "");
    EXPECT_TRUE(stored.Write(key, {.user = "renamed"}));
    keyring.RestartUnlocked();
    EXPECT_EQ(ReadAnew().password, kPassword);

    EXPECT_TRUE(stored.Write(key, {.password = "another"}));
    EXPECT_EQ(ReadAnew().password, "another");
}

TEST(StoredProxy, WithNowhereToKeepAKeyThePasswordIsNotWritten)
{
    platform::CreateFolderTree(platform::ConfigFolder() + "Orvanel/Secrets.key");
    CRegistryKey key(kKestruneKey);
    EXPECT_FALSE(StoredProxy().Write(key, {.user = "me", .password = kPassword}));
    EXPECT_THAT(ReadAnew(), FieldsAre(false, "", 0, ProxyType::None, "me", ""));
}

} // namespace
