// The process-wide state, the reload command, error reporting and the fatal exit.
#include "maintenance/serv_state.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

#include "Qvtappl/program/main_window.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtdb/tables/index_loader.h"
#include "maintenance/qvtserv.h"
#include "platform/base/hook_registry.h"
#include "platform/base/text_or_empty.h"
#include "platform/text/codepage.h"

namespace {

// Keeps process-wide settings and ends the process on a fatal error. Both ErrorExit forms meet in
// ReportAndExit, which shows the text through ShowErrorDialog, asks the host window to close and
// exits with status 1. ShowErrorDialog uses the installed display, or ReportError's message box
// when there is none. The two settings are atomics, read and set whole; the reload text is a
// string and needs a mutex.
std::atomic<bool> reorganisationRunning{false};
std::atomic<std::size_t> reorgKeyMemory{IndexLoader::kDefaultMemory};

// The reload command; GetReload hands each thread its own copy, valid until that thread
// asks again.
struct ReloadCommand {
  std::mutex mu;
  std::string text;  // guarded by mu
};

ReloadCommand& TheReloadCommand() {
  // Never deleted: the destructors std::exit runs for static objects then cannot take the mutex or
  // text from a thread still using them.
  static ReloadCommand* command = new ReloadCommand;  // lives to the end of the process
  return *command;
}

struct ErrorDialogHook {
  using Value = qvtserv::ErrorDialogDisplay*;
  static constexpr char kName[] = "qvtserv.error_dialog";
};

[[noreturn]] void ReportAndExit(const std::string& text, int errorClass, int errorCode) {
  qvtserv::ShowErrorDialog(text, errorClass, errorCode);
  // After the dialog, so the text is shown before the window is asked to close; with a null window
  // the exit follows directly.
  if (qvtserv::HostWindowClose* window = qvtserv::HostWindowToClose()) window->CloseForError();
  std::exit(1);
}

}  // namespace

namespace qvtserv {

HostWindowClose* HostWindowToClose() { return dynamic_cast<HostWindowClose*>(GetQVTMainWnd()); }

bool ReorganisationRunning() { return reorganisationRunning; }
void SetReorganisationRunning(bool running) { reorganisationRunning = running; }

std::size_t ReorgKeyMemory() { return reorgKeyMemory; }
void SetReorgKeyMemory(std::size_t bytes) { reorgKeyMemory = bytes; }

SString Text1252(const char* utf8) {
  return SString(platform::FromUtf8(platform::CodePage::k1252, utf8).c_str());
}

void ReportError(const char* text) {
  QVTMessageBox(text, kMbOk | kMbIconStop, GetQVTMainWnd());
}

ErrorDialogDisplay::~ErrorDialogDisplay() = default;

ErrorDialogDisplay* SetErrorDialogDisplay(ErrorDialogDisplay* display) {
  return platform::ProgramHooks().Install<ErrorDialogHook>(display);
}

void ShowErrorDialog(const std::string& text, int errorClass, int errorCode) {
  if (ErrorDialogDisplay* display = platform::ProgramHooks().Get<ErrorDialogHook>()) {
    display->Show(text, errorClass, errorCode);
    return;
  }
  ReportError(text.c_str());
}

}  // namespace qvtserv

void SetReload(const char* commandLine) {
  ReloadCommand& command = TheReloadCommand();
  const std::lock_guard<std::mutex> lock(command.mu);
  command.text = platform::TextOrEmpty(commandLine);
}

const char* GetReload() {
  // Outlives the lock: a later SetReload changes only the shared text. The returned pointer must
  // not be used after its thread ends.
  thread_local std::string copy;
  ReloadCommand& command = TheReloadCommand();
  const std::lock_guard<std::mutex> lock(command.mu);
  copy = command.text;
  return copy.c_str();
}

void ErrorExit(const char* errorText) { ReportAndExit(platform::TextOrEmpty(errorText), 0, 0); }

void ErrorExit(QVTError error) {
  const SString& text = error.ErrorText();
  // An empty text goes on as "", so the std::string never depends on what GetData gives for an
  // empty SString.
  ReportAndExit(text.Len() > 0 ? text.GetData() : "", error.ErrorClass(), error.ErrorCode());
}
