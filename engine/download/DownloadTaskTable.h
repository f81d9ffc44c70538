#pragma once

#include "engine/download/DownloadTask.h"

#include <array>
#include <map>
#include <memory>
#include <unordered_map>

struct ReleaseTask {
    void operator()(CDownloadTask* task) const { task->Release(); }
};

// Keeps a task in use. Deleting a task waits for its references, so a thread drops its own before it removes one, and
// keeps none while a modal dialog runs.
using TaskRef = std::unique_ptr<CDownloadTask, ReleaseTask>;

// Owns the tasks, by id. Its order, in which the task list is saved, goes through 17 buckets that the id picks, and
// within a bucket from the task added last to the one added first.
class CDownloadTaskTable {
public:
    ~CDownloadTaskTable() { RemoveAll(); }

    // A new task with an empty record, in place of any task of that id.
    TaskRef Add(std::uint32_t id);
    void Remove(std::uint32_t id);
    void RemoveAll();

    TaskRef Get(std::uint32_t id) const;
    TaskRef GetAt(std::size_t index) const;
    // The first task in the table's order with exactly this text.
    TaskRef FindByUrl(std::string_view url) const;
    // A task whose path names the same file, as the path's folder compares names.
    TaskRef FindByPath(const std::string& path) const;
    std::size_t GetCount() const;

private:
    static constexpr std::size_t kBucketCount = 17;

    // The bucket, and a number that falls with every task added: sorts in the table's order.
    using Place = std::pair<std::size_t, std::uint64_t>;
    using TextIndex = std::map<std::pair<std::string, Place>, CDownloadTask*>;

    struct Entry {
        std::unique_ptr<CDownloadTask> task;
        Place place;
        TextIndex::iterator byUrl;
        TextIndex::iterator byPath;
    };

    void OnTargetSet(std::uint32_t id, const CDownloadTask& task);
    TaskRef Find(const TextIndex& index, std::string_view text) const;
    static std::string PathKey(std::string_view path);

    // These are called under the lock. Tasks are deleted outside it, since a forced stop runs message handlers.
    std::unique_ptr<CDownloadTask> TakeOut(std::uint32_t id);
    void Index(Entry& entry);
    void Unindex(const Entry& entry);

    mutable std::mutex m_mutex;
    std::unordered_map<std::uint32_t, Entry> m_entries;
    // The oldest task of each comes first.
    std::array<std::vector<Entry*>, kBucketCount> m_buckets;
    TextIndex m_byUrl;
    // By the path in upper case, for both ways of comparing.
    TextIndex m_byPath;
    std::uint64_t m_nextRank = UINT64_MAX;
};
