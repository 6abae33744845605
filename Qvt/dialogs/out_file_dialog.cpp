/*
 * Keeps the chosen target and a file name for each target apart from what the controls show. The
 * constructor fills them from OutTargets, showEvent copies them into the controls and OnOK copies
 * the controls back. One index ties it together: entry i of the table, names_[i] and grid row i
 * are the same target.
 */
#include "Qvt/dialogs/out_file_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/window/ids.h"
#include "platform/window/text.h"

const std::array<OutTarget, kOutTargetCount>& OutTargets() {
  static const std::array<OutTarget, kOutTargetCount> targets{{
      {1000, "Textprogramm", 1009, "RTEXT"},
      {1001, "Sequentiell", 1010, "DATA.TXT"},
      {1002, "RIVO", 1011, "RIVO.TMP"},
      {1003, "Seq.Delimited", 1012, "TEMP.DAT"},
      {1004, "Word Perfect", 1013, "WP.SD"},
      {1005, "SDF", 1014, "TEMP.DAT"},
      {1006, "DIF", 1015, "TEMP.DIF"},
      {1007, "Word", 1016, "WORD.TMP"},
      {1008, "DBase", 1017, "DATA.DBF"},
  }};
  return targets;
}

QVTOutFileDlg::QVTOutFileDlg(QWidget* parent) : qvtwin::Dialog(141, parent) {
  setWindowTitle(QStringLiteral("Dateinamen Datenausgabe"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  auto* group = new QButtonGroup(this);
  for (std::size_t i = 0; i < kOutTargetCount; ++i) {
    const OutTarget& target = OutTargets()[i];
    names_[i] = target.defaultName;
    // selected_ already holds kOutTargetRivo here, so FileName() gives "RIVO.TMP" before the first
    // OK.
    if (target.radio == selected_) fileName_ = target.defaultName;
    auto* radio = new QRadioButton(QString::fromUtf8(target.text), this);
    qvtwin::SetControlId(radio, target.radio);
    // The group keeps one button checked at a time, which is why showEvent checks the selected one
    // and unchecks none.
    group->addButton(radio);
    auto* edit = new QLineEdit(this);
    qvtwin::SetControlId(edit, target.edit);
    grid->addWidget(radio, static_cast<int>(i), 0);
    grid->addWidget(edit, static_cast<int>(i), 1);
  }
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(MakeButton(qvtwin::kIdOk, QStringLiteral("OK"), true));
  buttons->addWidget(MakeButton(qvtwin::kIdCancel, QStringLiteral("Abbrechen")));
  layout->addLayout(buttons);
}

// Answers from the kept names, not from the edits: 1006 is entry 6 and gives "TEMP.DIF" until an
// OK changes it.
std::string QVTOutFileDlg::TargetFileName(int target) const {
  for (std::size_t i = 0; i < kOutTargetCount; ++i) {
    if (OutTargets()[i].radio == target) return names_[i];
  }
  return {};
}

// Every opening starts from the kept values: edits changed before a cancel are dropped.
void QVTOutFileDlg::showEvent(QShowEvent* event) {
  for (std::size_t i = 0; i < kOutTargetCount; ++i) {
    SetItemText(OutTargets()[i].edit, names_[i]);
    auto* radio = qvtwin::FindControlAs<QRadioButton>(this, OutTargets()[i].radio);
    if (OutTargets()[i].radio == selected_) radio->setChecked(true);
  }
  qvtwin::Dialog::showEvent(event);
}

void QVTOutFileDlg::OnOK() {
  for (std::size_t i = 0; i < kOutTargetCount; ++i) {
    const OutTarget& target = OutTargets()[i];
    // The names of all targets are kept, not just the chosen one's, so an edit beside another
    // target is there at the next opening.
    names_[i] = ItemText(target.edit);
    if (qvtwin::FindControlAs<QRadioButton>(this, target.radio)->isChecked()) {
      selected_ = target.radio;
      fileName_ = names_[i];
    }
  }
  EndDialog(qvtwin::kIdOk);
}
