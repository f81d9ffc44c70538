#pragma once

#include "platform/core/Messages.h"
#include "platform/core/Worker.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {

class PulseClient;

// The volume and the mute switch of the default output. No operation waits for the sound server, and one that comes
// late or comes back is picked up.
class MasterVolume {
public:
    static constexpr std::uint32_t kMaximum = 0x10000;

    struct Level {
        // From 0 to kMaximum; an amplified output reads as kMaximum.
        std::uint32_t volume = 0;
        bool muted = false;

        bool operator==(const Level&) const = default;
    };

    // `onChange` runs on this thread whenever the server reports a new level, whoever set it, or goes away.
    explicit MasterVolume(std::function<void()> onChange);
    ~MasterVolume();

    // None while there is no output to control. What was set here reads back at once.
    std::optional<Level> GetLevel() const;

    // Gives every channel the same volume. A value above kMaximum is ignored.
    void SetVolume(std::uint32_t volume);
    void SetMuted(bool muted);

private:
    struct Request {
        std::optional<std::uint32_t> volume;
        std::optional<bool> muted;

        bool IsEmpty() const { return !volume && !muted; }
    };

    void Run(const std::stop_token& stop);
    void FollowServer(const std::stop_token& stop);
    bool HasRequest() const;
    bool SendRequest(std::uint8_t channels, const std::stop_token& stop);
    void Publish(const std::optional<Level>& level);

    mutable std::mutex m_mutex;
    std::optional<Level> m_level;
    Request m_request;

    // These two belong to the worker.
    std::optional<Level> m_reported;
    bool m_outdated = false;

    MessageReceiver m_changes;
    const std::unique_ptr<PulseClient> m_client;
    Worker m_worker;
};

} // namespace platform
