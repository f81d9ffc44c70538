#pragma once

#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>

#include <optional>

namespace support {

// Gives every test a home of its own.
class FreshHome : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { m_home.emplace(); }
    void OnTestEnd(const testing::TestInfo&) override { m_home.reset(); }

    std::optional<TempHome> m_home;
};

inline int RunTestsInFreshHomes(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshHome);
    return RUN_ALL_TESTS();
}

} // namespace support
