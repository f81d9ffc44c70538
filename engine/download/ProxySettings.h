#pragma once

#include <string>

// Stored as its number. With any other number every download fails.
enum class ProxyType { None = 0, Http = 1, Socks4 = 3, Socks4a = 4, Socks5 = 5 };

struct ProxySettings {
    bool use = false;
    std::string address;
    // Only the low 16 bits count.
    int port = 0;
    ProxyType type = ProxyType::None;
    std::string user;
    std::string password;
};
