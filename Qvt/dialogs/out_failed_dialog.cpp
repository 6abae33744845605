/*
 * Asks for another output path, starting from the one that failed. The constructor puts path_ into
 * the edit, and only OnOK takes the edit's text back. After a cancel Path() still gives the old
 * path, so the caller must go by the dialog's answer.
 */
#include "Qvt/dialogs/out_failed_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/window/ids.h"

namespace {

constexpr int kPathEdit = 1059;

}  // namespace

CDaOutFailed::CDaOutFailed(std::string path, QWidget* parent)
    : qvtwin::Dialog(220, parent), path_(std::move(path)) {
  setWindowTitle(QString::fromUtf8("Öffnen Ausgabedatei"));
  auto* layout = new QVBoxLayout(this);
  static constexpr const char* kLinesUtf8[] = {"Beim öffnen der Ausgabedatei ist ein Fehler aufgetreten !",
                                               "Entweder ist die Datei bereits im Zugriff, oder der Pfad ist",
                                               "ungültig. Bitte geben Sie einen neuen Pfadname für die",
                                               "Ausgabedatei an."};
  for (const char* line : kLinesUtf8) {
    layout->addWidget(new QLabel(QString::fromUtf8(line), this));
  }
  auto* edit = new QLineEdit(this);
  qvtwin::SetControlId(edit, kPathEdit);
  layout->addWidget(edit);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(MakeButton(qvtwin::kIdOk, QStringLiteral("OK"), true));
  buttons->addWidget(MakeButton(qvtwin::kIdCancel, QStringLiteral("Abbrechen")));
  layout->addLayout(buttons);
  // The edit is found by its id, so this comes after SetControlId.
  SetItemText(kPathEdit, path_);
}

void CDaOutFailed::OnInitDialog() {
  auto* edit = qvtwin::FindControlAs<QLineEdit>(this, kPathEdit);
  // With the old path selected, typing replaces it as a whole.
  edit->setFocus();
  edit->selectAll();
}

void CDaOutFailed::OnOK() {
  path_ = ItemText(kPathEdit);
  EndDialog(qvtwin::kIdOk);
}
