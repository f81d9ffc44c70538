#include "tests/support/Publisher.h"

#include "platform/core/Files.h"
#include "platform/core/Text.h"

namespace support {

Publisher::Publisher()
{
    Run({"minisign", "-G", "-W", "-p", m_folder / "public", "-s", m_folder / "secret"});
}

std::string Publisher::PublicKey() const
{
    return std::string(platform::Split(platform::ReadFile(m_folder / "public").value(), "\n").at(1));
}

std::string Publisher::Sign(std::string_view name, std::string_view content, const Command& options) const
{
    const std::string path = (m_folder / "files/").append(name);
    WriteFile(path, content);
    Command command = {"minisign", "-S", "-s", m_folder / "secret"};
    command.insert(command.end(), options.begin(), options.end());
    command.insert(command.end(), {"-m", path});
    Run(command);
    return platform::ReadFile(path + ".minisig").value();
}

std::string Publisher::SignAt(std::time_t time, std::string_view name, std::string_view content) const
{
    return Sign(name, content,
                {"-t", "timestamp:" + std::to_string(time) + "\tfile:" + std::string(name) + "\thashed"});
}

} // namespace support
