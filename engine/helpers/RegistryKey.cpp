#include "engine/helpers/RegistryKey.h"

#include "platform/core/Text.h"

CRegistryKey::CRegistryKey(std::string_view subkey, Root root)
{
    if (!Open(root, subkey))
        Create(root, subkey);
}

bool CRegistryKey::Open(Root root, std::string_view subkey)
{
    if (subkey.empty())
        return Create(root, subkey);
    m_store = platform::RegistryStore::Open(root, subkey);
    return m_store.has_value();
}

bool CRegistryKey::Create(Root root, std::string_view subkey)
{
    m_store = platform::RegistryStore::Create(root, subkey);
    return m_store.has_value();
}

template <typename T>
std::optional<T> CRegistryKey::Read(std::string_view name) const
{
    if (!m_store)
        return std::nullopt;
    const std::optional<platform::RegistryValue> value = m_store->Get(name);
    if (!value || !std::holds_alternative<T>(*value))
        return std::nullopt;
    return std::get<T>(*value);
}

std::uint32_t CRegistryKey::ReadDword(std::string_view name, std::uint32_t fallback) const
{
    return Read<std::uint32_t>(name).value_or(fallback);
}

std::string CRegistryKey::ReadString(std::string_view name, std::string_view fallback, std::size_t maxLength) const
{
    const std::optional<std::string> text = Read<std::string>(name);
    return text && platform::CountCharacters(*text) <= maxLength ? *text : std::string(fallback);
}

std::optional<platform::Bytes> CRegistryKey::ReadBinary(std::string_view name) const
{
    return Read<platform::Bytes>(name);
}

bool CRegistryKey::Write(std::string_view name, const platform::RegistryValue& value)
{
    return m_store && m_store->Set(name, value);
}
