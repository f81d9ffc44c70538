#include "engine/download/SocksMessages.h"
#include "tests/fuzz/Fuzzer.h"
#include "tests/fuzz/InputReader.h"

void Fuzz(std::string_view input)
{
    using enum SocksReplyKind;
    for (const SocksReplyKind kind : {Socks4, Socks4a, Socks5Method, Socks5Login, Socks5}) {
        SockReader reader = InputReader(input);
        const std::optional<SocksReply> reply = SocksReadReply(reader, kind);
        if (!reply)
            continue;
        Require(reply->code == static_cast<std::uint8_t>(input.at(1)), "the code is the second byte");
        Require(input.find(reply->address) != input.npos, "an address is one that was sent");
        Require(kind != Socks5 || SocksCheckReply(*reply, kind) == (reply->code == 0), "a refusal grants nothing");
    }
}
