#include "tests/support/ErrorOutput.h"

#include <fcntl.h>

#include <array>
#include <cerrno>
#include <system_error>

namespace support {

ErrorOutput::ErrorOutput()
{
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::system_error(errno, std::generic_category());
    m_reader = platform::UniqueFd(ends[0]);
    const platform::UniqueFd writer(ends[1]);
    dup2(writer.Get(), STDERR_FILENO);
}

ErrorOutput::~ErrorOutput()
{
    dup2(m_saved.Get(), STDERR_FILENO);
}

const std::string& ErrorOutput::Text()
{
    std::array<char, 4096> block{};
    for (ssize_t count; (count = read(m_reader.Get(), block.data(), block.size())) > 0;)
        m_text.append(block.data(), count);
    return m_text;
}

} // namespace support
