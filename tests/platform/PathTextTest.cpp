#include "platform/ui/PathText.h"

#include <QLineEdit>

#include <gmock/gmock.h>

namespace {

TEST(PathText, APathComesBackFromAnEditByteForByte)
{
    const std::string paths[] = {
        "/dl_\xff\xfe/",      // bytes of no character
        "/\xc3\xa9t\xc3\xa9", // characters
        "/\xf0\x9f\x8e\xac",  // a character beyond 16 bits
        "/\xed\xb2\x80",      // a surrogate spelt out
        "/\xc0\xaf",          // an overlong '/'
        "/\xe2\x82",          // a character cut short
        "/\x80\xc3",          // a lone continuation, a lone start
        "/\xf4\x90\x80\x80",  // past U+10FFFF
    };
    for (const std::string& path : paths) {
        QLineEdit edit;
        edit.setText(platform::PathText(path));
        EXPECT_EQ(platform::TextPath(edit.text()), path);
    }
    EXPECT_EQ(platform::PathText("/\xc3\xa9t\xc3\xa9 \xf0\x9f\x8e\xac"), QString::fromUtf8("/été 🎬"));
}

} // namespace
