#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace support {

// Whatever ends this process, an interruption or a crash, leaves nothing behind: the process ends with the program that
// started it, such as the test runner, and it and the programs that it starts have temporary folders of their own, file
// systems that nobody else sees, which vanish with the last of these processes, as does whatever is mounted in them.
// Must come before the process starts a thread; without root the shared folders are used.
void LeaveNothingBehind();

// A new folder that every user can read, removed with all it holds.
class TempFolder {
public:
    explicit TempFolder(const std::string& parent = "/tmp/");
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    // Ends in '/'.
    const std::string& Path() const { return m_path; }
    std::string operator/(std::string_view name) const { return m_path + std::string(name); }

private:
    std::string m_path;
};

// Points HOME and the XDG folders into a temporary folder, and cuts the ties to the user's desktop and proxies.
class TempHome : public TempFolder {
public:
    TempHome();
};

// A copy of the built suite, whose programs may write beside themselves.
class SuiteCopy : public TempFolder {
public:
    SuiteCopy();
};

// Creates the missing folders too.
void WriteFile(const std::string& path, std::string_view bytes);
std::string RandomBytes(std::size_t size, std::uint64_t seed = 1);
std::string Replaced(std::string text, std::string_view from, std::string_view to);

} // namespace support
