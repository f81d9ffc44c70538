#include "platform/secure/Signature.h"

#include "platform/core/Text.h"
#include "tests/support/Publisher.h"

#include <gmock/gmock.h>

namespace {

using namespace platform;
using support::Replaced;

TEST(Signature, PassesOnlyForTheSignedContentNameAndKey)
{
    const support::Publisher publisher;
    const std::string stranger = support::Publisher().PublicKey();
    const std::vector<std::string> accepted = {"not a key", stranger, publisher.PublicKey()};
    const std::string content = support::RandomBytes(100'000);

    for (const support::Command& algorithm : {support::Command{}, support::Command{"-l"}}) {
        SCOPED_TRACE(algorithm.empty() ? "prehashed" : "legacy");
        const std::string signature = publisher.Sign("my lib.so", content, algorithm);

        EXPECT_TRUE(VerifySignature(content, "my lib.so", signature, accepted));
        EXPECT_TRUE(VerifySignature(content, "my lib.so", Replaced(signature, "\n", "\r\n"), accepted));

        EXPECT_FALSE(VerifySignature(content + '\0', "my lib.so", signature, accepted));
        EXPECT_FALSE(VerifySignature(content, "my lib.so", signature, {stranger}));
        EXPECT_FALSE(VerifySignature(content, "my lib.so", signature, {}));
        EXPECT_FALSE(VerifySignature(content, "my", signature, accepted));
        EXPECT_FALSE(VerifySignature(content, "Kestrune", Replaced(signature, "my lib.so", "Kestrune"), accepted));
        for (std::size_t size = 0; size < Trim(signature).size(); ++size)
            EXPECT_FALSE(VerifySignature(content, "my lib.so", signature.substr(0, size), accepted)) << size;
    }
}

TEST(Signature, TheNameMustBeAFieldOfThisSignaturesOwnComment)
{
    const support::Publisher publisher;
    const auto passes = [&](const std::string& signature) {
        return VerifySignature("content", "a", signature, {publisher.PublicKey()});
    };
    EXPECT_TRUE(passes(publisher.Sign("x", "content", {"-t", "file:a"})));
    EXPECT_FALSE(passes(publisher.Sign("a", "content", {"-t", "profile:a"})));

    const std::string ofContent = publisher.Sign("b", "content");
    const std::string ofName = publisher.Sign("a", "other content");
    constexpr std::string_view kComment = "\ntrusted comment";
    EXPECT_FALSE(passes(ofContent.substr(0, ofContent.find(kComment)) + ofName.substr(ofName.find(kComment))));
}

} // namespace
