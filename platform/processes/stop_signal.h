// Waiting for the signal that asks a service to stop (SIGTERM from systemd or kill,
// SIGINT from a terminal). BlockStopSignals must run on the main thread before any other
// thread starts, so that every thread inherits the block and the signal reaches only the
// waiting thread instead of ending the process at once.
#pragma once

#include "platform/export.h"

namespace platform {

PLATFORM_API void BlockStopSignals();
// Waits until a stop signal arrives; returns its number.
PLATFORM_API int WaitForStopSignal();

}  // namespace platform
