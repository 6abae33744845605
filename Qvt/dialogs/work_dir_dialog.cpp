/*
 * Asks for a work folder and keeps it in the profile. The constructor builds the controls,
 * OnInitDialog fills the edit from the profile, and OnOK checks the text, writes it and only then
 * ends the dialog. Each failure returns before EndDialog, so the typed text stays for correction.
 */
#include "Qvt/dialogs/work_dir_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "Qvt/qvt_app.h"
#include "Qvtappl/program/message_box.h"
#include "platform/files/folder.h"
#include "platform/window/ids.h"

CWorkDirDlg::CWorkDirDlg(platform::Profile profile, QWidget* parent)
    : qvtwin::Dialog(182, parent), profile_(std::move(profile)) {
  setWindowTitle(QStringLiteral("Q.V.T.-System 51/2 Arbeitsverzeichnis"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Bitte geben Sie ein Arbeitsverzeichnis"), this));
  layout->addWidget(new QLabel(QString::fromUtf8("für das Q.V.T.-Programm an :"), this));
  auto* edit = new QLineEdit(this);
  // ItemText, SetItemText and Item reach the edit by this id.
  qvtwin::SetControlId(edit, kFolderEdit);
  layout->addWidget(edit);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(MakeButton(qvtwin::kIdOk, QStringLiteral("OK"), true));
  buttons->addWidget(MakeButton(qvtwin::kIdCancel, QStringLiteral("Abbruch")));
  layout->addLayout(buttons);
  setMinimumWidth(360);
}

void CWorkDirDlg::OnInitDialog() {
  SetItemText(kFolderEdit, profile_.GetString(kSectionMachine, kWorkDirValue, ""));
  Item(kFolderEdit)->setFocus();
}

void CWorkDirDlg::OnOK() {
  const std::string folder = ItemText(kFolderEdit);
  if (folder.empty() || !platform::IsFolder(folder)) {
    QVTMessageBox("Verzeichnis ist ung\xFCltig", kMbOk | kMbIconStop);
    return;
  }
  if (!profile_.WriteString(kSectionMachine, kWorkDirValue, folder)) {
    QVTMessageBox("Arbeitsverzeichnis kann nicht gespeichert werden", kMbOk | kMbIconStop);
    return;
  }
  // Set only after the profile took the value, so Folder() stays empty after a refusal or a
  // cancel.
  folder_ = folder;
  EndDialog(qvtwin::kIdOk);
}
