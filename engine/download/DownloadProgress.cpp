#include "engine/download/DownloadProgress.h"

#include <algorithm>

int Percent(std::uint64_t current, std::uint64_t total)
{
    if (total == 0)
        return 0;
    return static_cast<int>(static_cast<__uint128_t>(std::min(current, total)) * 100 / total);
}

std::string PartFilePath(std::string_view savePath)
{
    return std::string(savePath) + ".DN";
}

bool PercentFilter::operator()(const DownloadProgress& progress)
{
    if (progress.Kind != ProgressKind::Block)
        return true;
    const int percent = Percent(progress.CurrentBytes, progress.TotalBytes);
    const bool changed = percent != m_percent || progress.TotalBytes != m_total;
    m_percent = percent;
    m_total = progress.TotalBytes;
    return changed;
}
