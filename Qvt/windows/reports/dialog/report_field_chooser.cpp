/*
 * Tracks the chooser window and the state of its key separately. Toggle changes both at once. When
 * the user closes the window, OnChooserClosed only drops the pointer and posts a message;
 * TurnOffAfterClose then resets the key.
 */
#include "Qvt/windows/reports/dialog/report_field_chooser.h"

#include "Qvt/shell_commands.h"
#include "Qvt/windows/reports/dialog/report_dialog.h"
#include "Qvt/windows/reports/params/report_panes.h"
#include "Qvtappl/app/base_app.h"
#include "platform/window/message_target.h"

void ReportFieldChooser::Close() {
  // The QPointer clears itself when the window is destroyed, so a repeated call does nothing. The
  // key state stays as it was.
  if (!chooser_.isNull()) delete chooser_.data();
}

void ReportFieldChooser::Toggle() {
  shown_ = !shown_;
  if (!chooser_.isNull()) {
    delete chooser_.data();
    chooser_ = nullptr;
  } else if (dialog_.Source() != nullptr) {
    chooser_ = new CExFileDlg(&dialog_, this, *dialog_.Source(), false);
  }
}

bool ReportFieldChooser::TurnOffAfterClose() {
  if (!shown_) return false;
  shown_ = false;
  return true;
}

void ReportFieldChooser::OnFieldChosen(DField& field) {
  QVTReportEntry* pane = dialog_.Panes().Current();
  // The pane receives the field's number in the dialog's source; without a pane or source the
  // choice is dropped.
  if (pane != nullptr && dialog_.Source() != nullptr) pane->InsertField(dialog_.Source()->GetFieldsNumber(field));
}

void ReportFieldChooser::OnFieldInput() {
  // The pane applies its text as the Enter key in its combo box would.
  if (QVTReportEntry* pane = dialog_.Panes().Current()) pane->OnCommand(shellcmd::kEnter);
}

void ReportFieldChooser::OnChooserClosed() {
  chooser_ = nullptr;
  // The key follows once the chooser has gone.
  qvtwin::PostMessage(dialog_.Id(), kMsgFieldChooserClosed, 0, 0);
}
