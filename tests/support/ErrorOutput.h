#pragma once

#include "platform/core/UniqueFd.h"

#include <unistd.h>

#include <string>

namespace support {

// Standard error goes into a pipe while it lives, which a test can read as it goes.
class ErrorOutput {
public:
    ErrorOutput();
    ErrorOutput(const ErrorOutput&) = delete;
    ErrorOutput& operator=(const ErrorOutput&) = delete;
    ~ErrorOutput();

    // All that was written so far.
    const std::string& Text();

private:
    const platform::UniqueFd m_saved{dup(STDERR_FILENO)};
    platform::UniqueFd m_reader;
    std::string m_text;
};

} // namespace support
