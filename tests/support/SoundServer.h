#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace support {

// A real PulseAudio server on a null sink, which this process and the programs that it starts use while the object
// lives, whatever their user. All that the sink plays is recorded.
class SoundServer {
public:
    SoundServer();
    ~SoundServer();

    // A new server at the same address, with an empty recording.
    void Restart();
    ChildProcess& Daemon() { return *m_daemon; }

    // Through pactl. Full volume is 65536.
    std::uint32_t Volume() const;
    void SetVolume(std::uint32_t volume) const;
    bool IsMuted() const;
    void SetMuted(bool muted) const;

    // For how long so far the sink has played anything but silence, and for how long mainly this tone.
    double SecondsOfSound() const;
    double SecondsOfTone(int hertz) const;
    // The pitch of the tone in each second of the recording.
    std::vector<double> PitchEachSecond() const;

private:
    std::vector<std::int16_t> Recording() const;

    TempFolder m_folder;
    std::optional<ChildProcess> m_daemon;
    std::optional<ChildProcess> m_recorder;
};

} // namespace support
