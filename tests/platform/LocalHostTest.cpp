#include "platform/net/LocalHost.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/NetworkNamespace.h"

#include <gmock/gmock.h>

namespace {

using platform::LocalNamesIn;
using platform::NamesLocalHost;
using support::NetworkNamespace;

// In a private network, whose addresses are known, apart from those of the machine that runs the test.
class LocalHost : public testing::Test {
protected:
    const NetworkNamespace network;
};

TEST_F(LocalHost, EverySpellingOfThisMachineOrItsLinkIsFound)
{
    const std::vector<std::string> hostsNames = {"box"};
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1:9090/admin/reset?really=yes&x=.flv", true},
        {"http://127.1/a.flv", true},
        {"http://0x7f.1/a.flv", true},
        {"http://0177.0.0.1/a.flv", true},
        {"http://2130706433/a.flv", true},
        {"http://127.255.255.254:81/a.flv", true},
        {"http://0.0.0.0/a.flv", true},
        {"http://0/a.flv", true},
        {"http://169.254.169.254/latest/a.flv", true},
        {"http://localhost/a.flv", true},
        {"http://LocalHost./a.flv", true},
        {"http://video.localhost:8080/a.flv", true},
        {"http://localhost.localdomain/a.flv", true},
        {"http://Video.LocalHost.LocalDomain./a.flv", true},
        {"http://%31%32%37.0.0.1/a.flv", true},
        {"http://user:pw@127.0.0.1/a.flv", true},
        {"http://example.com@localhost/a.flv", true},
        {"http://127.0.0.1?v=.flv", true},
        {"http://127.0.0.1\\@example.com/a.flv", true},
        {"http://example.com\\@127.0.0.1:9090/a.flv", true},
        {"http://example.com\\x@[::1]/a.flv", true},
        {"http://[::1]/a.flv", true},
        {"http://[0:0:0:0:0:0:0:1]:80/a.flv", true},
        {"http://[::]/a.flv", true},
        {"http://[::ffff:127.0.0.1]/a.flv", true},
        {"http://[::FFFF:7f00:1]/a.flv", true},
        {"http://[fe80::1%25eth0]/a.flv", true},
        {"http://[::ffff:169.254.0.1]/a.flv", true},
        {"http://\xef\xbc\x91\xef\xbc\x92\xef\xbc\x97.0.0.1/a.flv", true},
        {"http://BOX/a.flv", true},
        {"http:///a.flv", true},
        {"http://192.0.2.2/a.flv", false},
        {"http://10.0.0.1:8080/a.flv", false},
        {"http://128.0.0.1/a.flv", false},
        {"http://169.253.1.1/a.flv", false},
        {"http://example.com/a.flv", false},
        {"http://localhost.example.com/a.flv", false},
        {"http://localdomain/a.flv", false},
        {"http://notlocalhost/a.flv", false},
        {"http://boxes/a.flv", false},
        {"http://[2001:db8::1]/a.flv", false},
        {"http://[::ffff:192.0.2.2]/a.flv", false},
        {"http://example.com/127.0.0.1/a.flv", false},
        {"http://example.com/play?u=http://127.0.0.1/a.flv", false},
    };
    for (const auto& [url, local] : cases)
        EXPECT_EQ(NamesLocalHost(url, hostsNames), local) << url;
}

TEST_F(LocalHost, TheHostsFileNamesThoseOfItsAddressesThatAreLocal)
{
    const std::string hosts = "127.0.0.1\tlocalhost\n"
                              "127.0.1.1  Box.example box # this machine\n"
                              "# 127.0.0.2 commented\n"
                              "192.0.2.9 printer\n"
                              "::1     localhost ip6-localhost ip6-loopback\n"
                              "ff02::1 ip6-allnodes\n"
                              "169.254.1.1 link\r\n";
    EXPECT_THAT(LocalNamesIn(hosts), testing::ElementsAre("localhost", "box.example", "box", "localhost",
                                                          "ip6-localhost", "ip6-loopback", "link"));
}

TEST_F(LocalHost, AnAddressThatAnyAdapterHoldsAtTheTimeIsThisMachine)
{
    support::Run({"ip", "address", "add", "2001:db8::1/64", "dev", NetworkNamespace::kAdapter, "nodad"});
    support::Run({"ip", "address", "add", "198.51.100.7/32", "dev", "lo"});
    const std::pair<const char*, bool> cases[] = {
        {"http://192.0.2.1/a.flv", true},          {"http://3221225985:8080/a.flv", true},
        {"http://[::ffff:192.0.2.1]/a.flv", true}, {"http://198.51.100.7/a.flv", true},
        {"http://[2001:DB8:0::1]/a.flv", true},    {"http://192.0.2.2/a.flv", false},
        {"http://192.0.2.3/a.flv", false},         {"http://[2001:db8::2]/a.flv", false},
    };
    for (const auto& [url, local] : cases)
        EXPECT_EQ(NamesLocalHost(url, {}), local) << url;
    EXPECT_THAT(LocalNamesIn("192.0.2.1 mine\n192.0.2.2 neighbour\n"), testing::ElementsAre("mine"));

    support::Run({"ip", "address", "delete", "192.0.2.1/24", "dev", NetworkNamespace::kAdapter});
    EXPECT_FALSE(NamesLocalHost("http://192.0.2.1/a.flv", {}));
}

} // namespace
