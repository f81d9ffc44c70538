#pragma once

#include "platform/core/UniqueFd.h"

#include <string_view>

namespace platform {

// A name that one of the user's processes at a time can hold. A crash releases it.
class SingleInstance {
public:
    enum class State { Held, HeldByAnother, Failed };

    explicit SingleInstance(std::string_view name);

    State GetState() const { return m_state; }

private:
    UniqueFd m_lock;
    State m_state = State::Failed;
};

} // namespace platform
