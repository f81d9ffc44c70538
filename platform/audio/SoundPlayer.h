#pragma once

#include <string>
#include <thread>

namespace platform {

// Plays one sound at a time in the background. The next sound, or the end of this object, cuts it off.
class SoundPlayer {
public:
    // Returns at once; false when the bytes are no PCM WAV file. Without a sound server nothing is heard.
    bool Play(std::string wavBytes);

private:
    // Not a Worker: it sends nothing, and the caller's message handlers must not run in the middle of Play.
    std::jthread m_thread;
};

} // namespace platform
