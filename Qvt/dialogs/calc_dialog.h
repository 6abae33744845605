// "Rechner": the result edit follows every change of the input, evaluated by the
// expression evaluator (a comma counts as the decimal point) and shown as "%10.4lf" with
// a decimal comma ("    3,5000"), or "******************" when the input is no
// expression. GUI thread only.
#pragma once

#include <QDialog>
#include <string>
#include <string_view>

#include "Qvt/dialogs/export.h"

class QLineEdit;

inline constexpr const char* kCalcErrorText = "******************";
// Longer input is evaluated only up to here.
inline constexpr std::size_t kCalcInputLimit = 255;

// The result edit's text for an input (1252).
QVT_DIALOGS_API std::string CalcResultText(std::string_view input);

class QVT_DIALOGS_API CCalcDlg final : public QDialog {
 public:
  explicit CCalcDlg(QWidget* parent = nullptr);
  // With OK: the result edit's text.
  const std::string& Result() const { return result_; }
  void accept() override;

 private:
  QLineEdit* input_;
  QLineEdit* output_;
  std::string result_;
};
