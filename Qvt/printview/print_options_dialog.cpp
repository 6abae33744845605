/*
 * Moves a PrintOptions value through a small form: showEvent fills the controls from options_, and
 * accept reads them back, checks them and stores them. Until then the input lives only in the
 * controls, so cancelling leaves options_ as it was.
 */
#include "Qvt/printview/print_options_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

namespace {

QLineEdit* NumberField(int id) {
  auto* edit = new QLineEdit;
  // The control id doubles as the object name, so a field can be looked up by its number.
  edit->setObjectName(QString::number(id));
  // Unsigned numbers of up to five digits; what is left empty counts as 0.
  edit->setValidator(new QIntValidator(0, 99999, edit));
  return edit;
}

// toInt gives 0 for text that is no number. An empty field is therefore refused by accept,
// whichever of the three it is.
int NumberOf(const QLineEdit* edit) { return edit->text().trimmed().toInt(); }

}  // namespace

CPrintOptionsDlg::CPrintOptionsDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Druckoptionen"));
  setObjectName(QString::number(kTemplate));
  auto* grid = new QGridLayout(this);
  first_ = NumberField(kFirstPage);
  last_ = NumberField(kLastPage);
  copies_ = NumberField(kCopies);
  reverse_ = new QCheckBox(QStringLiteral("Druckreihenfolge umkehren"));
  reverse_->setObjectName(QString::number(kReverse));
  grid->addWidget(new QLabel(QStringLiteral("Druck von Seite :")), 0, 0);
  grid->addWidget(first_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("bis")), 0, 2);
  grid->addWidget(last_, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("Anzahl Kopien :")), 1, 0);
  grid->addWidget(copies_, 1, 1);
  grid->addWidget(reverse_, 2, 0, 1, 4);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
  connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
  grid->addWidget(buttons, 3, 0, 1, 4);
}

void CPrintOptionsDlg::showEvent(QShowEvent* event) {
  // Filled again on each showing, so input left over from a cancelled run is dropped.
  first_->setText(QString::number(options_.firstPage));
  last_->setText(QString::number(options_.lastPage));
  copies_->setText(QString::number(options_.copies));
  reverse_->setChecked(options_.reverseOrder);
  QDialog::showEvent(event);
}

void CPrintOptionsDlg::accept() {
  const int first = NumberOf(first_);
  const int last = NumberOf(last_);
  const int copies = NumberOf(copies_);
  // The open end 0 that PrintOptions allows does not pass here: 1 to 0 fails because 0 < 1, while
  // 3 to 3 passes as a single page.
  if (copies <= 0 || first <= 0 || last < first) {
    if (refused) refused(kBadPrintOptionsText);
    else QMessageBox::critical(this, windowTitle(), QString::fromLatin1(kBadPrintOptionsText));
    return;
  }
  options_ = {first, last, copies, reverse_->isChecked()};
  QDialog::accept();
}
