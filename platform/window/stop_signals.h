// The stop signals of a program with windows (SIGTERM as a desktop session ends its
// programs, SIGINT from a terminal): a thread of their own takes them and hands them to
// the GUI thread. The first ends every event loop, the boxes' own too, so that the
// program ends whatever it shows, and closes every window as a person's close would: the
// open boxes go first (innermost first), then the other windows; a question such a close
// asks returns at once unanswered, since the session that sent the signal will not wait
// for it. Qt-free header.
#pragma once

#include "platform/window/export.h"

namespace qvtwin {

// REQUIRES: platform::BlockStopSignals ran on the main thread before any other thread
// started (before the QApplication), and IsGuiThread(). Once per process.
QVTWINDOW_API void CloseOnStopSignals();

// What the first stop signal does: the modal windows go, innermost first (a dialog is
// rejected, since a box whose buttons all accept, such as "OK" and "Wiederholen",
// refuses a close), then every shown window is closed as by its own close, each on its
// own, so that one that ignores its close keeps no other open. REQUIRES: IsGuiThread().
QVTWINDOW_API void CloseEveryWindow();

// How many stop signals have arrived. A start that showed a box checks it before it
// enters its event loop: the windows that loop would wait for may be gone already.
QVTWINDOW_API int StopSignalsReceived();

}  // namespace qvtwin
