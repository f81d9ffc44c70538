#pragma once

#include "tests/support/NetworkNamespace.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace bench {

// The moment at which something happened to each address.
using Moments = std::map<std::string, std::chrono::steady_clock::time_point>;

// Writes about 300 MB of browsing (compressed data, pages, requests and acknowledgements) with a request for each of
// the addresses spread through it.
void WriteCaptureFile(const std::string& path, const std::vector<std::string>& urls);

// Replays a capture file at 1 Gbit/s from the server's side, and meanwhile plants a request for each address in that
// stream. Prints the rate that was reached, and gives the moments at which the requests left.
Moments ReplayAndPlant(const support::NetworkNamespace& network, const std::string& path,
                       const std::vector<std::string>& urls);

// Prints how many of the planted addresses were seen, and how long after their frames.
void PrintDelays(std::string_view what, const Moments& planted, const Moments& seen);

} // namespace bench
