#include "tests/support/Nginx.h"

#include "platform/core/Files.h"
#include "platform/core/Text.h"

namespace support {
namespace {

constexpr std::uint16_t kHttpPort = 80;

} // namespace

Nginx::Nginx(const Options& options) : m_address(options.address), m_port(options.port.value_or(m_reserved.Number()))
{
    WriteFile(FilePath("/index.html"), "It works.");
    WriteFile(m_folder / "nginx.conf", platform::Format(R"(
        daemon off;
        master_process off;
        pid nginx.pid;
        events {}
        http {
            log_format brief '$request $status $http_range';
            access_log access.log brief;
            client_body_temp_path temp;
            fastcgi_temp_path temp;
            proxy_temp_path temp;
            scgi_temp_path temp;
            uwsgi_temp_path temp;
            sendfile on;
            server {
                listen %s:%u;
                root www;
                location /slow/ { limit_rate 200k; }
                %s
            }
        })",
                                                        m_address.c_str(), m_port, options.directives.c_str()));
    m_process.emplace(Command{"nginx", "-p", m_folder.Path(), "-c", "nginx.conf", "-e", "stderr"});
    AwaitListener(m_address, m_port);
}

std::string Nginx::Url(std::string_view path) const
{
    return "http://" + m_address + (m_port == kHttpPort ? "" : ":" + std::to_string(m_port)) + std::string(path);
}

std::string Nginx::FilePath(std::string_view path) const
{
    return (m_folder / "www").append(path);
}

std::string Nginx::Serve(std::string_view path, std::string_view bytes) const
{
    WriteFile(FilePath(path), bytes);
    return Url(path);
}

std::string Nginx::AccessLog() const
{
    return platform::ReadFile(m_folder / "access.log").value_or("");
}

} // namespace support
