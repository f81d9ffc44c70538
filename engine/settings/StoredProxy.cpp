#include "engine/settings/StoredProxy.h"

#include "platform/core/Text.h"
#include "platform/secure/Secrets.h"

namespace {

constexpr std::string_view kUse = "Use Proxy";
constexpr std::string_view kAddress = "Proxy Address";
constexpr std::string_view kPort = "Proxy Port";
constexpr std::string_view kType = "Proxy Type";
constexpr std::string_view kUser = "Proxy User name";
constexpr std::string_view kPassword = "Proxy Password";

bool WriteProtected(CRegistryKey& key, const std::string& password)
{
    const std::optional<platform::Bytes> blob = platform::ProtectSecret(password);
    return blob && key.WriteBinary(kPassword, *blob);
}

} // namespace

ProxySettings StoredProxy::Read(const CRegistryKey& key, int defaultPort, std::stop_token stop)
{
    return {
        .use = key.ReadBool(kUse, false),
        .address = key.ReadString(kAddress, "", kMaxTextLength),
        .port = static_cast<int>(key.ReadDword(kPort, defaultPort)),
        .type = static_cast<ProxyType>(key.ReadDword(kType, 0)),
        .user = key.ReadString(kUser, "", kMaxTextLength),
        .password = ReadPassword(key, std::move(stop)),
    };
}

bool StoredProxy::Write(CRegistryKey& key, const ProxySettings& proxy)
{
    return key.WriteBool(kUse, proxy.use) && key.WriteString(kAddress, proxy.address) &&
           key.WriteDword(kPort, proxy.port) && key.WriteDword(kType, static_cast<std::uint32_t>(proxy.type)) &&
           key.WriteString(kUser, proxy.user) && WritePassword(key, proxy.password);
}

std::string StoredProxy::ReadPassword(const CRegistryKey& key, std::stop_token stop)
{
    m_settledPassword.reset();
    const std::optional<platform::Bytes> blob = key.ReadBinary(kPassword);
    if (!blob)
        return key.ReadString(kPassword, "", kMaxTextLength);
    const std::optional<std::string> password = platform::UnprotectSecret(*blob, std::move(stop));
    return m_settledPassword.emplace(platform::CutToCharacters(password.value_or(""), kMaxTextLength));
}

bool StoredProxy::WritePassword(CRegistryKey& key, const std::string& password)
{
    if (password == m_settledPassword)
        return true;
    if (!(password.empty() ? key.WriteString(kPassword, "") : WriteProtected(key, password)))
        return false;
    m_settledPassword = password;
    return true;
}
