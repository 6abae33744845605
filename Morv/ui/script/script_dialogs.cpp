/*
 * Builds and runs the two script list dialogs. CExecMacDlg keeps its entries in the same order as
 * the rows of its list widget, so a row number serves directly as an index. Adding, deleting or
 * editing changes that vector first and then writes the whole list to the file; adding and
 * deleting also read it back to refill the rows. New and changed entries pass through
 * CChangeMacDlg, which works on its own copy and is read after OK. The caller reads the choice and
 * command line once the dialog has ended.
 */
#include "Morv/ui/script/script_dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "Qvtappl/program/message_box.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace morvui {
namespace {

// The control id is what ItemText and SetItemText use to reach the edit later, so no pointer needs
// to be kept.
QLineEdit* NumberedEdit(int id, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  qvtwin::SetControlId(edit, id);
  return edit;
}

}  // namespace

CChangeMacDlg::CChangeMacDlg(const morvscript::ScriptListEntry& entry, QWidget* parent)
    : Dialog(kDlgScriptEntry, parent), entry_(entry) {
  setWindowTitle(QStringLiteral("Makrobeschreibung"));
  auto* grid = new QGridLayout(this);
  const std::pair<int, const char*> fields[] = {{kIdDescription, "Beschreibung"},
                                                {kIdProgramName, "Makroname"},
                                                {kIdFunction, "Funktion"},
                                                {kIdCommandLine, "Kommandozeile"}};
  int row = 0;
  for (const auto& [id, label] : fields) {
    grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
    // The row is advanced here, after the label has used it; four fields leave row at 4, where the
    // buttons span both columns.
    grid->addWidget(NumberedEdit(id, this), row++, 1);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(MakeButton(qvtwin::kIdOk, QStringLiteral("OK"), true));
  buttons->addWidget(MakeButton(qvtwin::kIdCancel, QStringLiteral("Abbrechen")));
  grid->addLayout(buttons, row, 0, 1, 2);
  // Must follow the loop above, since the edits are found by their ids.
  SetItemText(kIdDescription, entry_.description);
  SetItemText(kIdProgramName, entry_.program);
  SetItemText(kIdFunction, entry_.function);
  SetItemText(kIdCommandLine, entry_.commandLine);
}

void CChangeMacDlg::OnOK() {
  // Replaces the copy on OK, so after Cancel Entry() still returns what was passed in. The order
  // must match the members of ScriptListEntry.
  entry_ = {ItemText(kIdDescription), ItemText(kIdProgramName), ItemText(kIdFunction), ItemText(kIdCommandLine)};
  EndDialog(qvtwin::kIdOk);
}

CExecMacDlg::CExecMacDlg(std::string listPath, QWidget* parent)
    : Dialog(kDlgRunScript, parent), list_path_(std::move(listPath)), list_(new QListWidget(this)) {
  setWindowTitle(QStringLiteral("Makro ausführen"));
  qvtwin::SetControlId(list_, kIdScriptList);
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  left->addWidget(list_);
  auto* group = new QGroupBox(QStringLiteral("Kommandozeile"), this);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(NumberedEdit(kIdCommandLine, group));
  left->addWidget(group);
  layout->addLayout(left);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(MakeButton(qvtwin::kIdOk, QStringLiteral("OK"), true));
  buttons->addWidget(MakeButton(qvtwin::kIdCancel, QStringLiteral("Abbrechen")));
  buttons->addWidget(MakeButton(kIdAddEntry, QStringLiteral("Zufügen")));
  buttons->addWidget(MakeButton(kIdDeleteEntry, QStringLiteral("Löschen")));
  buttons->addWidget(MakeButton(kIdEditEntry, QStringLiteral("Bearbeiten")));
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    // The row can be -1, for instance when the list is cleared; the command line field then keeps
    // its text.
    if (row >= 0 && row < static_cast<int>(entries_.size())) SetItemText(kIdCommandLine, entries_[row].commandLine);
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

void CExecMacDlg::OnInitDialog() { LoadList(); }

void CExecMacDlg::LoadList() {
  // The entries are replaced before the widget is cleared, so row changes signalled meanwhile are
  // checked against the new vector. Reading the file again also means that an addition or deletion
  // that could not be saved disappears from the list.
  entries_ = morvscript::LoadScriptList(list_path_);
  list_->clear();
  for (const auto& entry : entries_) list_->addItem(qvtwin::ToQString(entry.description));
}

bool CExecMacDlg::SaveList() {
  if (morvscript::SaveScriptList(list_path_, entries_)) return true;
  QVTMessageBox(("Die Datei " + list_path_ + " kann nicht geschrieben werden.").c_str(), kMbOk | kMbIconStop);
  return false;
}

// Returns -1 unless the row is a valid index into entries_, so callers need to test just for a
// negative value.
int CExecMacDlg::Selected() const {
  const int row = list_->currentRow();
  return row >= 0 && row < static_cast<int>(entries_.size()) ? row : -1;
}

void CExecMacDlg::OnOK() {
  // OK also closes the dialog with nothing selected; chosen_ is then -1 and the caller has to test
  // it.
  chosen_ = Selected();
  // Taken from the field, not from the entry, so a changed command line applies to this run and is
  // not saved in the list.
  command_line_ = ItemText(kIdCommandLine);
  EndDialog(qvtwin::kIdOk);
}

void CExecMacDlg::OnCommand(int id) {
  const int selected = Selected();
  if (id == kIdAddEntry) {
    // A new entry starts with the default function name filled in; the other three fields are
    // empty.
    CChangeMacDlg change({"", "", morvscript::kDefaultScriptFunction, ""}, this);
    if (change.DoModal() != qvtwin::kIdOk) return;
    entries_.push_back(change.Entry());
    SaveList();
    LoadList();
  } else if (id == kIdDeleteEntry) {
    if (selected < 0) return;
    // Erasing moves later entries down by one, so the rows must be rebuilt before another index is
    // taken from them.
    entries_.erase(entries_.begin() + selected);
    SaveList();
    LoadList();
  } else if (id == kIdEditEntry) {
    if (selected < 0) return;
    CChangeMacDlg change(entries_[selected], this);
    if (change.DoModal() != qvtwin::kIdOk) return;
    entries_[selected] = change.Entry();
    // The list keeps its texts until the dialog opens again.
    SaveList();
  }
}

}  // namespace morvui
