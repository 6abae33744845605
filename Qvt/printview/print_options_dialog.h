// "Druckoptionen" (dialog 201): first and last page, copies and reverse order of printing
// from the preview. OK refuses copies or a first page below 1 and a last page before the
// first with "Die Seitenangabe oder die Anzahl Kopien ist unzulässig" and stays open.
//
// Threads: the GUI thread.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "Qvt/printview/export.h"
#include "Qvt/printview/print_options.h"

class QCheckBox;
class QLineEdit;

// 1252, as every message text of the program.
inline constexpr const char* kBadPrintOptionsText = "Die Seitenangabe oder die Anzahl Kopien ist unzul\xE4" "ssig";

class QVT_PRINTVIEW_API CPrintOptionsDlg final : public QDialog {
 public:
  static constexpr int kTemplate = 201;
  static constexpr int kFirstPage = 1099;
  static constexpr int kLastPage = 1100;
  static constexpr int kCopies = 1101;
  static constexpr int kReverse = 1105;

  explicit CPrintOptionsDlg(QWidget* parent = nullptr);

  // The values the controls show when the dialog opens and take back on OK.
  PrintOptions& Options() { return options_; }
  const PrintOptions& Options() const { return options_; }

  // Where the refusal goes (tests; empty: a message box with the stop icon).
  std::function<void(const std::string&)> refused;

  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  PrintOptions options_;
  QLineEdit* first_;
  QLineEdit* last_;
  QLineEdit* copies_;
  QCheckBox* reverse_;
};
