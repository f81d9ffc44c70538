#include "platform/audio/MasterVolume.h"

#include "platform/audio/PulseClient.h"

#include <pulse/introspect.h>
#include <pulse/subscribe.h>

#include <algorithm>
#include <utility>

namespace platform {
namespace {

constexpr const char* kDefaultSink = "@DEFAULT_SINK@";
constexpr std::chrono::seconds kReconnectPause{1};

static_assert(MasterVolume::kMaximum == PA_VOLUME_NORM);

struct Sink {
    std::optional<MasterVolume::Level> level;
    std::uint8_t channels = 0;
};

void OnSinkInfo(pa_context*, const pa_sink_info* info, int, void* sink)
{
    if (!info)
        return;
    const std::uint32_t volume = std::min(pa_cvolume_max(&info->volume), MasterVolume::kMaximum);
    *static_cast<Sink*>(sink) = {MasterVolume::Level{volume, info->mute != 0}, info->volume.channels};
}

void OnServerEvent(pa_context*, pa_subscription_event_type_t, std::uint32_t, void* outdated)
{
    *static_cast<bool*>(outdated) = true;
}

} // namespace

MasterVolume::MasterVolume(std::function<void()> onChange)
    : m_changes([onChange = std::move(onChange)](const Message&) { onChange(); }),
      m_client(std::make_unique<PulseClient>())
{
    m_worker.Start([this](const std::stop_token& stop) { Run(stop); });
}

MasterVolume::~MasterVolume() = default;

std::optional<MasterVolume::Level> MasterVolume::GetLevel() const
{
    const std::lock_guard lock(m_mutex);
    return m_level;
}

void MasterVolume::SetVolume(std::uint32_t volume)
{
    const std::lock_guard lock(m_mutex);
    if (!m_level || volume > kMaximum)
        return;
    m_request.volume = m_level->volume = volume;
    m_client->Wake();
}

void MasterVolume::SetMuted(bool muted)
{
    const std::lock_guard lock(m_mutex);
    if (!m_level)
        return;
    m_request.muted = m_level->muted = muted;
    m_client->Wake();
}

void MasterVolume::Run(const std::stop_token& stop)
{
    while (!stop.stop_requested()) {
        if (m_client->Connect(stop))
            FollowServer(stop);
        Publish(std::nullopt);
        SleepUnlessStopped(kReconnectPause, stop);
    }
}

void MasterVolume::FollowServer(const std::stop_token& stop)
{
    pa_context* context = m_client->Context();
    // The server's own events tell when another output becomes the default.
    const auto events = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER);
    pa_context_set_subscribe_callback(context, OnServerEvent, &m_outdated);
    if (!m_client->Complete(pa_context_subscribe(context, events, nullptr, nullptr), stop))
        return;

    Sink sink;
    do {
        m_outdated = false;
        sink = {};
        if (!m_client->Complete(pa_context_get_sink_info_by_name(context, kDefaultSink, OnSinkInfo, &sink), stop))
            return;
        Publish(sink.level);
    } while (m_client->WaitUntil([this] { return m_outdated || HasRequest(); }, stop) &&
             SendRequest(sink.channels, stop));
}

bool MasterVolume::HasRequest() const
{
    const std::lock_guard lock(m_mutex);
    return !m_request.IsEmpty();
}

bool MasterVolume::SendRequest(std::uint8_t channels, const std::stop_token& stop)
{
    std::unique_lock lock(m_mutex);
    const Request request = std::exchange(m_request, {});
    lock.unlock();

    pa_context* context = m_client->Context();
    if (request.volume) {
        pa_cvolume volume;
        pa_cvolume_set(&volume, channels, *request.volume);
        if (!m_client->Complete(pa_context_set_sink_volume_by_name(context, kDefaultSink, &volume, nullptr, nullptr),
                                stop))
            return false;
    }
    return !request.muted ||
           m_client->Complete(pa_context_set_sink_mute_by_name(context, kDefaultSink, *request.muted, nullptr, nullptr),
                              stop);
}

void MasterVolume::Publish(const std::optional<Level>& level)
{
    {
        const std::lock_guard lock(m_mutex);
        // The answer is older than the waiting request, and would undo it for a moment.
        if (level && !m_request.IsEmpty())
            return;
        const bool known = level == m_level && level == m_reported;
        m_request = {};
        m_level = m_reported = level;
        if (known)
            return;
    }
    m_changes.Target().Post({});
}

} // namespace platform
