#pragma once

#include "platform/core/Paths.h"

#include <string>

// Registers the decoder and FLV plug-ins that were installed apart from the system's, and writes the decoders' options.
// It changes the environment, so it is called early: before GStreamer is initialised and before any worker runs.
void SetupCodecs(const std::string& programFolder = platform::ProgramFolder());

// Puts a plug-in's folder on the search path of this program and of those it starts. False when there is no such file.
bool RegisterServerDll(const std::string& path);
