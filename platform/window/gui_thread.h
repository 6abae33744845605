// The GUI thread and the calls that reach it from other threads. Only the GUI thread (the
// one that created the QApplication) touches widgets; other threads hand it work:
// - RunOnGuiThread runs a function there and waits for its result; an exception thrown
//   there is thrown again in the caller as the same object (class, text and codes kept),
//   each call carrying its own; called on the GUI thread it runs at once;
// - PostToGuiThread queues a function and returns;
// - WaitOnGuiThread is how the GUI thread itself waits: it runs a nested event loop until
//   the condition holds, so work sent to it meanwhile (a dialog a worker asks for) is
//   served and the program never freezes or deadlocks.
// Qt-free header: non-Qt code may include it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/window/export.h"

namespace qvtwin {

// True on the thread that created the QApplication; false when there is none.
QVTWINDOW_API bool IsGuiThread();
// True while a QApplication exists.
QVTWINDOW_API bool HasGuiThread();

// Runs fn on the GUI thread and returns what it returned. Throws what fn threw. Throws
// std::runtime_error when there is no GUI thread or it ends before running fn.
QVTWINDOW_API std::intptr_t RunOnGuiThread(const std::function<std::intptr_t()>& fn);

// Queues fn for the GUI thread; false when there is no GUI thread. An exception fn
// throws is dropped (there is no caller to receive it).
QVTWINDOW_API bool PostToGuiThread(std::function<void()> fn);

// REQUIRES: IsGuiThread(). Runs a nested event loop until done() is true or the time-out
// passes (negative: no time-out); done is checked after every event and at least every
// 10 ms. Returns done().
QVTWINDOW_API bool WaitOnGuiThread(const std::function<bool()>& done,
                                   std::chrono::milliseconds timeout =
                                       std::chrono::milliseconds(-1));

// REQUIRES: IsGuiThread(). Runs the calls other threads have queued for the GUI thread
// (RunOnGuiThread, PostToGuiThread) and nothing else: for a GUI thread that waits for
// another thread where it may not process events (while a window is destroyed).
QVTWINDOW_API void ServeQueuedGuiCalls();

// Processes the events waiting now, then runs the idle handlers (see idle.h). Returns
// false when the application is quitting. REQUIRES: IsGuiThread().
QVTWINDOW_API bool PumpMessagesAndIdle();

// Prepares the GUI thread to serve calls from other threads; programs call it once on the
// GUI thread after creating the QApplication (the first call served or wait of the GUI
// thread does it otherwise). REQUIRES: IsGuiThread().
QVTWINDOW_API void InitGuiThread();

// Makes the calling thread's waits through platform::WaitServing run WaitOnGuiThread, so
// code without windows that waits on the GUI thread keeps the program serving. Programs
// with windows call it on the GUI thread at start-up. REQUIRES: IsGuiThread().
QVTWINDOW_API void InstallGuiWaiter();

// Sounds the system's warning sound from any thread (nothing without a GUI thread).
QVTWINDOW_API void Beep();
// Tests count warning sounds: while a hook is set, Beep calls it (in the calling thread)
// instead of sounding. Null restores the sound. Returns the hook set before.
QVTWINDOW_API std::function<void()> SetBeepHook(std::function<void()> hook);

}  // namespace qvtwin
