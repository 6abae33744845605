// The error dialog through the user-interface seam of the document model.
#include "Qvtappl/program/error_display.h"

#include <cstdio>

#include "Qvtappl/program/mask_ui.h"
#include "platform/text/codepage.h"

void ShowErrorDialog(const QVTError& error) {
  if (MaskUi* ui = GetMaskUi()) {
    ui->ShowError(error);
    return;
  }
  std::fprintf(stderr, "%s\n", platform::ToUtf8(platform::CodePage::k1252, error.ErrorText().GetData()).c_str());
}

void ShowErrorDialog(const char* text) { ShowErrorDialog(QVTError(text != nullptr ? text : "")); }
