#pragma once

// How a step on the way to a response's body ended. Only a network failure is worth another try.
enum class RequestResult { Ready = 0, NetworkFailure = 1, Stopped = 2, Fatal = 3 };
