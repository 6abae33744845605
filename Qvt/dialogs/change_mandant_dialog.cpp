/*
 * Switches the application to another client firm while its id is being typed. The edit field's
 * signal leads to OnIdChanged, which asks the application to select the id and then shows the new
 * name. OK and Cancel just close the dialog with their result; neither handler here selects
 * anything.
 */
#include "Qvt/dialogs/change_mandant_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Qvt/qvt_app.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

CChangeMandantDlg::CChangeMandantDlg(CQVTApp& app, QWidget* parent)
    : QDialog(parent), app_(app), id_(new QLineEdit(this)), name_(new QLineEdit(this)) {
  setWindowTitle(QStringLiteral("Mandanten wechseln"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  id_->setObjectName("mandant");
  qvtwin::SetControlId(id_, 1003);
  id_->setMaxLength(1);
  id_->setText(qvtwin::ToQString(app.MandantId()));
  name_->setObjectName("name");
  qvtwin::SetControlId(name_, 1082);
  name_->setReadOnly(true);
  name_->setText(qvtwin::ToQString(app.MandantName()));
  form->addRow(QStringLiteral("Mandant"), id_);
  form->addRow(QString(), name_);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok_->setObjectName("ok");
  qvtwin::SetControlId(ok_, qvtwin::kIdOk);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  cancel->setObjectName("cancel");
  qvtwin::SetControlId(cancel, qvtwin::kIdCancel);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Only typing switches: the preset id is the current client firm already.
  connect(id_, &QLineEdit::textEdited, this, [this](const QString& id) { OnIdChanged(id); });
  id_->setFocus();
}

// An empty id is not passed to SelectMandant. Whenever no switch happens, the name shown stays
// that of the last firm selected and OK is disabled until an id is accepted.
void CChangeMandantDlg::OnIdChanged(const QString& id) {
  const bool switched = !id.isEmpty() && app_.SelectMandant(qvtwin::FromQString(id));
  if (switched) name_->setText(qvtwin::ToQString(app_.MandantName()));
  ok_->setEnabled(switched);
}
