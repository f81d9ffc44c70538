#include "platform/secure/Secrets.h"

#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/secure/Keyring.h"
#include "tests/support/SecretService.h"

#include <gmock/gmock.h>

#include <csignal>

namespace {

using namespace platform;

std::string KeyFile()
{
    return ConfigFolder() + "Orvanel/Secrets.key";
}

TEST(Secrets, WithoutAKeyringTheKeyIsAPrivateFile)
{
    const Bytes first = ProtectSecret("pässword").value();
    const Bytes second = ProtectSecret("pässword").value();
    EXPECT_NE(first, second);
    EXPECT_EQ(UnprotectSecret(first), "pässword");
    EXPECT_EQ(GetFileStatus(KeyFile()).value().permissions, kPrivateFile);

    for (std::size_t at = 0; at < first.size(); ++at) {
        Bytes damaged = first;
        damaged[at] ^= 1;
        EXPECT_EQ(UnprotectSecret(damaged), std::nullopt) << at;
        EXPECT_EQ(UnprotectSecret(Bytes(first.begin(), first.begin() + at)), std::nullopt) << at;
    }

    const support::TempHome anotherUser;
    EXPECT_EQ(UnprotectSecret(first), std::nullopt);
    EXPECT_FALSE(IsFile(KeyFile()));
}

TEST(Secrets, AKeyringHoldsOneKeyWhichOutlastsBeingLocked)
{
    support::SecretService service;
    const Bytes first = ProtectSecret("first").value();
    EXPECT_EQ(UnprotectSecret(ProtectSecret("second").value()), "second");
    EXPECT_FALSE(IsFile(KeyFile()));

    service.RestartLocked();
    EXPECT_EQ(UnprotectSecret(first), std::nullopt);
    const Bytes meanwhile = ProtectSecret("meanwhile").value();

    service.RestartUnlocked();
    EXPECT_EQ(UnprotectSecret(first), "first");
    EXPECT_EQ(UnprotectSecret(meanwhile), "meanwhile");
    EXPECT_EQ(Keyring().ReadKeys().size(), 1);
}

TEST(Secrets, ASilentKeyringOrBusIsGivenUp)
{
    support::SecretService service;
    const Bytes first = ProtectSecret("first").value();

    service.Daemon().Signal(SIGSTOP);
    EXPECT_EQ(UnprotectSecret(ProtectSecret("meanwhile").value()), "meanwhile");
    service.Daemon().Signal(SIGCONT);

    service.Bus().Signal(SIGSTOP);
    EXPECT_EQ(UnprotectSecret(first), std::nullopt);
    service.Bus().Signal(SIGCONT);

    EXPECT_EQ(UnprotectSecret(first), "first");
}

} // namespace
