#include "engine/download/DownloadTaskTable.h"

#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kBucketShift = 4;

TaskRef Use(CDownloadTask& task)
{
    task.AddRef();
    return TaskRef(&task);
}

} // namespace

TaskRef CDownloadTaskTable::Add(std::uint32_t id)
{
    // The old task goes before the new one comes, so that its last messages find no task.
    std::unique_lock lock(m_mutex);
    while (m_entries.contains(id)) {
        lock.unlock();
        Remove(id);
        lock.lock();
    }

    const std::size_t bucket = (id >> kBucketShift) % kBucketCount;
    Entry& entry = m_entries[id];
    entry.task = std::make_unique<CDownloadTask>([this, id](const CDownloadTask& task) { OnTargetSet(id, task); });
    entry.place = {bucket, m_nextRank--};
    m_buckets[bucket].push_back(&entry);
    Index(entry);
    return Use(*entry.task);
}

void CDownloadTaskTable::Remove(std::uint32_t id)
{
    std::unique_lock lock(m_mutex);
    const std::unique_ptr<CDownloadTask> task = TakeOut(id);
    lock.unlock();
}

void CDownloadTaskTable::RemoveAll()
{
    std::vector<std::unique_ptr<CDownloadTask>> tasks;
    {
        const std::lock_guard lock(m_mutex);
        for (std::vector<Entry*>& bucket : m_buckets) {
            for (; !bucket.empty(); bucket.pop_back())
                tasks.push_back(std::move(bucket.back()->task));
        }
        m_entries.clear();
        m_byUrl.clear();
        m_byPath.clear();
    }
    for (std::unique_ptr<CDownloadTask>& task : tasks)
        task.reset();
}

TaskRef CDownloadTaskTable::Get(std::uint32_t id) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(id);
    return found == m_entries.end() ? nullptr : Use(*found->second.task);
}

TaskRef CDownloadTaskTable::GetAt(std::size_t index) const
{
    const std::lock_guard lock(m_mutex);
    for (const std::vector<Entry*>& bucket : m_buckets) {
        if (index < bucket.size())
            return Use(*bucket[bucket.size() - 1 - index]->task);
        index -= bucket.size();
    }
    return nullptr;
}

TaskRef CDownloadTaskTable::FindByUrl(std::string_view url) const
{
    return Find(m_byUrl, url);
}

TaskRef CDownloadTaskTable::FindByPath(const std::string& path) const
{
    const bool ignoreCase = platform::FolderIgnoresCase(std::string(platform::FolderOf(path)));
    const std::string key = PathKey(path);
    const std::lock_guard lock(m_mutex);
    for (auto entry = m_byPath.lower_bound({key, Place()}); entry != m_byPath.end() && entry->first.first == key;
         ++entry) {
        if (ignoreCase || entry->second->Record().OutputFilePath == path)
            return Use(*entry->second);
    }
    return nullptr;
}

std::string CDownloadTaskTable::PathKey(std::string_view path)
{
    return platform::FoldCase(path);
}

std::size_t CDownloadTaskTable::GetCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_entries.size();
}

void CDownloadTaskTable::OnTargetSet(std::uint32_t id, const CDownloadTask& task)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(id);
    if (found == m_entries.end() || found->second.task.get() != &task)
        return;
    Unindex(found->second);
    Index(found->second);
}

TaskRef CDownloadTaskTable::Find(const TextIndex& index, std::string_view text) const
{
    const std::lock_guard lock(m_mutex);
    const auto first = index.lower_bound({std::string(text), Place()});
    return first != index.end() && first->first.first == text ? Use(*first->second) : nullptr;
}

std::unique_ptr<CDownloadTask> CDownloadTaskTable::TakeOut(std::uint32_t id)
{
    auto node = m_entries.extract(id);
    if (!node)
        return nullptr;
    Entry& entry = node.mapped();
    std::erase(m_buckets[entry.place.first], &entry);
    Unindex(entry);
    return std::move(entry.task);
}

void CDownloadTaskTable::Index(Entry& entry)
{
    TaskRecord record = entry.task->Record();
    entry.byUrl = m_byUrl.try_emplace({std::move(record.InputFilePath), entry.place}, entry.task.get()).first;
    entry.byPath = m_byPath.try_emplace({PathKey(record.OutputFilePath), entry.place}, entry.task.get()).first;
}

void CDownloadTaskTable::Unindex(const Entry& entry)
{
    m_byUrl.erase(entry.byUrl);
    m_byPath.erase(entry.byPath);
}
