#include "platform/secure/Signature.h"

#include "platform/core/Text.h"
#include "tests/support/Publisher.h"

#include <gmock/gmock.h>

namespace {

using namespace platform;
using support::Replaced;

bool VerifySignature(std::string_view content, std::string_view name, std::string_view signature,
                     const std::vector<std::string>& publishers)
{
    const std::optional<FileSignature> read = FileSignature::Read(signature, name, publishers);
    return read && read->Covers(content);
}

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

TEST(Signature, TheNameAndTheTimeMustBeFieldsOfThisSignaturesOwnComment)
{
    const support::Publisher publisher;
    const auto signedAt = [&](const std::string& comment) -> std::optional<std::uint64_t> {
        const std::optional<FileSignature> read =
            FileSignature::Read(publisher.Sign("x", "content", {"-t", comment}), "a", {publisher.PublicKey()});
        return read ? std::optional(read->SignedAt()) : std::nullopt;
    };
    EXPECT_EQ(signedAt("file:a\ttimestamp:1200000000"), 1'200'000'000U);
    for (const char* comment : {"file:a", "timestamp:1\tprofile:a", "timestamp:-1\tfile:a", "timestamp: 1\tfile:a",
                                "timestamp:1x\tfile:a", "timestamp:99999999999999999999\tfile:a"})
        EXPECT_EQ(signedAt(comment), std::nullopt) << comment;

    const std::string ofContent = publisher.Sign("b", "content");
    const std::string ofName = publisher.Sign("a", "other content");
    constexpr std::string_view kComment = "\ntrusted comment";
    const std::string mixed = ofContent.substr(0, ofContent.find(kComment)) + ofName.substr(ofName.find(kComment));
    EXPECT_FALSE(FileSignature::Read(mixed, "a", {publisher.PublicKey()}));
    EXPECT_EQ(StatedSigningTime(publisher.SignAt(1'200'000'000, "a", "")), 1'200'000'000U);
    EXPECT_EQ(StatedSigningTime(publisher.Sign("a", "", {"-t", "file:a"})), std::nullopt);
}

} // namespace
