// ErrorMessage (604): a message with an OK button, shown modally (DoModal) or modeless
// (Create), where it closes itself after 3 seconds and frees itself. Qt header; GUI
// thread only.
#pragma once

#include <string>

#include "Qvtappl/ui/export.h"
#include "platform/window/dialog.h"

class QVTAPPL_UI_API ErrorMessage : public qvtwin::Dialog {
 public:
  static constexpr int kCloseAfterMs = 3000;

  // Prepares the dialog with the text (1252); shows nothing yet.
  ErrorMessage(const std::string& text, QWidget* parent);
  // Shows the dialog modeless; it destroys and frees itself after 3 seconds, so it must
  // have been created with new. OK before that only hides it.
  void Create();

 protected:
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnTimer(int id) override;

 private:
  std::string text_;
  bool modeless_ = false;
};
