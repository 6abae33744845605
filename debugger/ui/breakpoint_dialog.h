// The breakpoint dialog 1001 "Brechpunkte": the breakpoint text in a multi-line edit
// (control 1008), one breakpoint per line, with OK and Abbrechen. GUI thread only.
#pragma once

#include <string>

#include "debugger/export.h"
#include "platform/window/dialog.h"

class QPlainTextEdit;

namespace dvdebug {

class DVDEBUG_API BreakpointDialog : public qvtwin::Dialog {
 public:
  // The text with "\r\n" line ends (1252 bytes).
  BreakpointDialog(const std::string& text, QWidget* parent);
  // The edited text, lines ending in "\r\n".
  const std::string& text() const { return text_; }

 protected:
  void OnOK() override;

 private:
  QPlainTextEdit* edit_;
  std::string text_;
};

}  // namespace dvdebug
