/*
 * Puts the data output's two questions to the user in modal boxes and turns the answers into a
 * path or nothing, and yes or no.
 */
#include "Qvt/windows/reports/daout/data_out_dialogs.h"

#include "Qvt/dialogs/out_failed_dialog.h"
#include "Qvtappl/program/message_box.h"
#include "platform/text/codepage.h"
#include "platform/window/ids.h"

std::optional<std::string> DataOutDialogs::AskOtherName(const std::string& name) {
  CDaOutFailed dialog(name);
  if (dialog.DoModal() != qvtwin::kIdOk) return std::nullopt;
  return dialog.Path();
}

bool DataOutDialogs::ConfirmOutsideName(const std::string& name) {
  const std::string text = platform::FromUtf8(platform::CodePage::k1252, "Die Ausgabedatei ") + name +
                           platform::FromUtf8(platform::CodePage::k1252,
                                              " liegt außerhalb der Installation.\nSoll sie trotzdem geschrieben werden?");
  return QVTMessageBox(text.c_str(), kMbYesNo | kMbIconQuestion) == kIdYes;
}

void InstallDataOutDialogs() {
  // Static, because SetDataOutUi gets the address and the object has to outlive this call.
  static DataOutDialogs dialogs;
  SetDataOutUi(&dialogs);
}
