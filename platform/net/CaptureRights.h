#pragma once

#include <string>

// The right to capture is a capability on the launcher's file. On Kestrune's own file it would make the loader and the
// desktop's libraries distrust their environment, and every update would drop it.
namespace platform {

// Lets the next program that this process executes have the right. False when this process does not hold it.
bool PassOnCaptureRight();

// Keeps the right for this process and denies it to every program that it starts. Each thread has rights of its own,
// copied when it is made, so this is the first thing that main() does.
void ConfineCaptureRight();

// What to execute to start Kestrune: the launcher where there is one, else the program itself.
std::string KestruneStartPath(const std::string& programFolder);

inline constexpr const char* kKestruneProgram = "Kestrune";
inline constexpr const char* kLauncherProgram = "KestruneLauncher";

} // namespace platform
