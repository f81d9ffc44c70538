#pragma once

#include <memory>

namespace platform {

template <auto Free>
struct FreeWith {
    template <typename T>
    void operator()(T* object) const
    {
        Free(object);
    }
};

// Owns an object of a C library: Handle<CURL, curl_easy_cleanup>.
template <typename T, auto Free>
using Handle = std::unique_ptr<T, FreeWith<Free>>;

} // namespace platform
