// The maintenance library's process-wide state and fixed file names. The state is not
// locked: the exports are called one at a time from the host's main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Qvtcom/base/sstring.h"
#include "maintenance/export.h"

namespace qvtserv {

inline constexpr const char* kUpdateFolder = "UpdData\\";
inline constexpr const char* kUpdateLogFile = "UPDATE.PRO";
inline constexpr const char* kReorgWorkFile = "REORG.TMP";
inline constexpr const char* kAfterUpdateProgram = "AFTERUPD.DX";

// What the library asks of its host's main window (the registered GetQVTMainWnd): to
// close after a fatal error (ErrorExit: the window system's close command) or once a
// program update has been staged (its close message). A host whose main window closes on
// them derives the window from this; any thread may ask.
class HostWindowClose {
 public:
  virtual void CloseForError() = 0;
  virtual void CloseForUpdate() = 0;

 protected:
  ~HostWindowClose() = default;
};

// The registered main window as such a window; null when there is none or it does not
// close on the library's requests.
QVTSERV_API HostWindowClose* HostWindowToClose();

// Set by the reorganisations for their duration: the Rivo exports' progress then offers
// no cancel.
QVTSERV_API bool ReorganisationRunning();
QVTSERV_API void SetReorganisationRunning(bool running);

// The memory the reorganisations give the keys they gather to build an index at once
// (IndexLoader); the records beyond it enter the index one by one.
QVTSERV_API std::size_t ReorgKeyMemory();
QVTSERV_API void SetReorgKeyMemory(std::size_t bytes);

// A German text of the library, typed in UTF-8, as the system's 1252 text.
QVTSERV_API SString Text1252(const char* utf8);

// Shows an error text (1252) in a message box owned by the host's main window, as the
// exports report their errors.
QVTSERV_API void ReportError(const char* text);

// The library's own error dialog (145, "Problem"), which the fatal exit and the update's
// after-update program use. The host's window part installs it; the error's class and
// code travel with the text (0 for a text alone). Called on the host's main thread.
class QVTSERV_API ErrorDialogDisplay {
 public:
  virtual ~ErrorDialogDisplay();
  virtual void Show(const std::string& text, int errorClass, int errorCode) = 0;
};

// Installs the display (null: none) and answers the previous one; it stays the caller's.
QVTSERV_API ErrorDialogDisplay* SetErrorDialogDisplay(ErrorDialogDisplay* display);

// Shows the text (1252) in the error dialog; without an installed display in a message
// box as ReportError does.
QVTSERV_API void ShowErrorDialog(const std::string& text, int errorClass = 0, int errorCode = 0);

}  // namespace qvtserv
