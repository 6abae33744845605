// Waits on a thread that must keep serving its events meanwhile. A program with windows
// installs a serving waiter for its GUI thread (the window layer's InstallGuiWaiter): a
// wait there runs a nested event loop, so work that other threads send to the GUI thread
// while it waits (a dialog a script asks for, a lock wait) is served instead of
// deadlocking. On every other thread, and in programs without windows, the wait is a
// plain Event::Wait. Code below the user interface (the script run time waiting for a
// task, for example) waits through WaitServing and needs to know nothing of windows.
#pragma once

#include <functional>

#include "platform/export.h"
#include "platform/processes/event.h"
#include "platform/processes/wait.h"

namespace platform {

// Runs until done() is true or the time-out passes, serving events; returns done().
using ServingWaiter = bool (*)(const std::function<bool()>& done, Milliseconds timeout);

// Installs the waiter for the calling thread (null removes it).
PLATFORM_API void SetServingWaiterForThisThread(ServingWaiter waiter);

// Waits for the event as Event::Wait does (consuming an auto-reset event's signal), through
// the calling thread's serving waiter when it has one.
PLATFORM_API WaitResult WaitServing(Event& event, Milliseconds timeout = kInfinite);

}  // namespace platform
