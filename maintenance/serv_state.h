// The maintenance library's process-wide state and fixed file names. The state is not
// locked: the exports are called one at a time from the host's main thread.
#pragma once

#include <cstdint>

#include "Qvtcom/base/sstring.h"
#include "maintenance/export.h"

namespace qvtserv {

inline constexpr const char* kUpdateFolder = "UpdData\\";
inline constexpr const char* kUpdateLogFile = "UPDATE.PRO";
inline constexpr const char* kReorgWorkFile = "REORG.TMP";
inline constexpr const char* kAfterUpdateProgram = "AFTERUPD.DX";

// The call with which the library asks the host's main window to close: the Windows
// system command and its close argument, as the host window's call-back receives them.
inline constexpr int kCallSysCommand = 0x0112;
inline constexpr std::intptr_t kSysCommandClose = 0xF060;
// The call with which a program update asks the host's main window to close (WM_CLOSE).
inline constexpr int kCallClose = 0x0010;

// Set by the reorganisations for their duration: the Rivo exports' progress then offers
// no cancel.
QVTSERV_API bool ReorganisationRunning();
QVTSERV_API void SetReorganisationRunning(bool running);

// A German text of the library, typed in UTF-8, as the system's 1252 text.
QVTSERV_API SString Text1252(const char* utf8);

// Shows an error text (1252) in the library's error box, owned by the host's main window.
QVTSERV_API void ReportError(const char* text);

}  // namespace qvtserv
