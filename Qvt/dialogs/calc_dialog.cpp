/*
 * Evaluates an arithmetic expression while it is typed. Each text change runs the whole input
 * through CalcResultText, which does not depend on the dialog, and puts the answer into the
 * read-only field; OK keeps that text for the caller.
 */
#include "Qvt/dialogs/calc_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "Qvtcom/text/expression.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

std::string CalcResultText(std::string_view input) {
  std::string expression(input.substr(0, kCalcInputLimit));
  std::replace(expression.begin(), expression.end(), ',', '.');
  double value = 0;
  // Infinite and NaN values count as errors too, so to_chars gets just finite numbers.
  if (get_exp(expression.c_str(), &value) != kExpressionOk || !std::isfinite(value)) {
    return kCalcErrorText;
  }
  // "%10.4lf" without the process's locale, answered with the German decimal comma that
  // the user's fields take.
  char digits[400];
  // The largest double has 309 digits before the point; with sign, point and four decimals that is
  // 315 characters, which fits.
  const auto [end, error] =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 4);
  if (error != std::errc()) return kCalcErrorText;
  std::string text(digits, end);
  std::replace(text.begin(), text.end(), '.', ',');
  // Pads on the left to ten characters: 3.5 becomes "3,5000", six characters, and gets four
  // blanks. Longer results are not cut.
  if (text.size() < 10) text.insert(0, 10 - text.size(), ' ');
  return text;
}

CCalcDlg::CCalcDlg(QWidget* parent)
    : QDialog(parent), input_(new QLineEdit(this)), output_(new QLineEdit(this)) {
  setWindowTitle(QStringLiteral("Rechner"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  input_->setObjectName("input");
  output_->setObjectName("result");
  qvtwin::SetControlId(input_, 1063);
  qvtwin::SetControlId(output_, 1064);
  output_->setReadOnly(true);
  row->addWidget(input_);
  row->addWidget(new QLabel(QStringLiteral("="), this));
  row->addWidget(output_);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(input_, &QLineEdit::textChanged, this, [this](const QString& text) {
    output_->setText(qvtwin::ToQString(CalcResultText(qvtwin::FromQString(text))));
  });
  input_->setFocus();
}

void CCalcDlg::accept() {
  result_ = qvtwin::FromQString(output_->text());
  QDialog::accept();
}
