// ReportFieldChooser: the field chooser of a report dialog (F8 "SYMBO"), a modeless
// window over the dialog's data source, and what the chooser tells the dialog: a field
// chosen goes into the pane shown, "Eingabe" applies the pane's text, and its close by the
// user has the dialog turn the chooser key off (message 4109, once the chooser has gone).
//
// Threads: the GUI thread.
#pragma once

#include <QPointer>
#include <cstdint>

#include "Qvt/dialogs/ex_file_dialog.h"
#include "Qvt/windows/reports/dialog/export.h"

class QVTReportDlg;

// The chooser closed by the user (to the dialog, once it has gone).
inline constexpr std::uint32_t kMsgFieldChooserClosed = 4109;

class QVT_REPORT_DIALOG_API ReportFieldChooser final : public FieldChooserOwner {
 public:
  explicit ReportFieldChooser(QVTReportDlg& dialog) : dialog_(dialog) {}
  // An open chooser goes with the dialog.
  ~ReportFieldChooser() { Close(); }
  ReportFieldChooser(const ReportFieldChooser&) = delete;
  ReportFieldChooser& operator=(const ReportFieldChooser&) = delete;

  // Opens the chooser, or closes the open one (the dialog then shows its keys anew).
  void Toggle();
  // Deletes an open chooser (the dialog before it lets its data source go).
  void Close();
  // Whether the chooser key is on.
  bool Shown() const { return shown_; }
  CExFileDlg* Window() const { return chooser_.data(); }
  // Message 4109: the key goes off; true when it was on.
  bool TurnOffAfterClose();

  void OnFieldChosen(DField& field) override;
  void OnFieldInput() override;
  void OnChooserClosed() override;

 private:
  QVTReportDlg& dialog_;
  QPointer<CExFileDlg> chooser_;
  bool shown_ = false;
};
