// Thread names of the base library ("MAIN", "RUNLOOP", "QVTLOOP", a job name...). A
// thread is named once, normally at its start; the name is kept per thread and also
// given to the platform layer, so debuggers and "ps -L" show it.
#pragma once

#include "Qvtcom/export.h"

// When the calling thread has no name yet, keeps the pointer (the text is not copied
// and must outlive the thread's use of it) and returns 1; otherwise changes nothing and
// returns 0. A thread that the platform layer started with a name has one already.
QVTCOM_API int SetThreadName(const char* name);

// The calling thread's name: the pointer given to SetThreadName, else the name the
// platform layer started the thread with; null when it has none.
QVTCOM_API const char* GetThreadName();
