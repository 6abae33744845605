// The process-wide state, the reload command, error reporting and the fatal exit.
#include "maintenance/serv_state.h"

#include <cstdlib>

#include "Qvtappl/program/main_window.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtdb/tables/index_loader.h"
#include "maintenance/qvtserv.h"
#include "platform/base/text_or_empty.h"
#include "platform/text/codepage.h"

namespace {

bool reorganisationRunning = false;
std::size_t reorgKeyMemory = IndexLoader::kDefaultMemory;

SString& ReloadCommand() {
  static SString* command = new SString;  // lives to the end of the process
  return *command;
}

qvtserv::ErrorDialogDisplay* errorDialogDisplay = nullptr;

[[noreturn]] void ReportAndExit(const std::string& text, int errorClass, int errorCode) {
  qvtserv::ShowErrorDialog(text, errorClass, errorCode);
  if (CallMeBack* window = GetQVTMainWnd())
    window->Call(qvtserv::kCallSysCommand, reinterpret_cast<void*>(qvtserv::kSysCommandClose),
                 nullptr);
  std::exit(1);
}

}  // namespace

namespace qvtserv {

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
  ErrorDialogDisplay* previous = errorDialogDisplay;
  errorDialogDisplay = display;
  return previous;
}

void ShowErrorDialog(const std::string& text, int errorClass, int errorCode) {
  if (errorDialogDisplay != nullptr) {
    errorDialogDisplay->Show(text, errorClass, errorCode);
    return;
  }
  ReportError(text.c_str());
}

}  // namespace qvtserv

void SetReload(const char* commandLine) { ReloadCommand() = SString(commandLine); }

const char* GetReload() {
  const SString& command = ReloadCommand();
  return command.Len() > 0 ? command.GetData() : "";
}

void ErrorExit(const char* errorText) { ReportAndExit(platform::TextOrEmpty(errorText), 0, 0); }

void ErrorExit(QVTError error) {
  const SString& text = error.ErrorText();
  ReportAndExit(text.Len() > 0 ? text.GetData() : "", error.ErrorClass(), error.ErrorCode());
}
