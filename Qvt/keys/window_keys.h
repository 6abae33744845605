// The keys every client window owns (key_seams.h), made by the factory that
// InstallWindowKeys installs: the window's ClientKeys on its function-key bar, a filter
// that runs the keys pressed in the window through the key tables, and for a mask window
// its MaskKeyMode over the window and its application. The application's parts that the
// running application does not offer yet (key fields, field flags, field controls) answer
// as a mask without keys: no key mode is entered and no field is highlighted.
//
// Threads: GUI thread.
#pragma once

#include "Qvt/keys/export.h"

// Makes every client window created from now on get its keys; the previous factory goes.
QVT_KEYS_API void InstallWindowKeys();
