// The keys every client window owns (key_seams.h), made by the factory that
// InstallWindowKeys installs: the window's ClientKeys on its function-key bar, a filter
// that runs the keys pressed in the window through the key tables, and for a mask window
// its MaskKeyMode over the window and its application. The keys, the fields' flags and
// values come from the running application's main mask, the application focuses the key
// fields and switches their controls, and the window draws the key fields highlighted; a
// running application without a main mask answers as a mask without keys. The record
// maintenance enters key mode through its window's key entry (WindowMaintenance).
//
// Threads: GUI thread.
#pragma once

#include "Qvt/keys/export.h"

// Makes every client window created from now on get its keys; the previous factory goes.
QVT_KEYS_API void InstallWindowKeys();
