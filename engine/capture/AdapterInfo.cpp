#include "engine/capture/AdapterInfo.h"

bool CAdapterInfo::Setup(const platform::Adapter& adapter)
{
    m_adapter = adapter;
    if (m_adapter.addresses.empty())
        m_adapter.addresses.emplace_back();
    m_dnsServers = platform::ListDnsServers();
    return !m_dnsServers.empty();
}

std::string CAdapterInfo::GetIpAddress(std::size_t n) const
{
    return n < m_adapter.addresses.size() ? platform::FormatAddress(m_adapter.addresses[n].address) : "";
}

std::vector<CAdapterInfo> EnumAdapterInfo()
{
    std::vector<CAdapterInfo> table;
    for (const platform::Adapter& adapter : platform::ListAdapters())
        table.emplace_back().Setup(adapter);
    return table;
}
