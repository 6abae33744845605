// The macro manager and its two helper dialogs.
#include "Qvt/jobs/macro_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Qvt/jobs/job_paths.h"
#include "Qvtappl/program/error_display.h"
#include "Qvtappl/program/message_box.h"
#include "platform/files/file_operations.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace {

using qvtwin::FromQString;
using qvtwin::ToQString;

// Lets the user pick, create, edit, delete and start keyboard macros, with all file work left to
// the macro store. CMakroDlg reads both folders into entries_ and shows one list row per entry;
// selection_ is the index that links the two, so FillList renews them together and OnSelect
// carries a row into the name, description and folder controls. OnNew and OnEdit pass through
// CMakroProps before anything is saved. OnStart only records a path and a flag, which the caller
// reads after the dialog has ended.
QPushButton* AddButton(QBoxLayout* layout, const char* text, int id, QWidget* parent) {
  auto* button = new QPushButton(ToQString(text), parent);
  qvtwin::SetControlId(button, id);
  // Qt makes push buttons in a dialog auto-default, so a focused one would take the Enter key.
  // With this off, Enter goes to the button that is explicitly set as default.
  button->setAutoDefault(false);
  layout->addWidget(button);
  return button;
}

// Removes the list's selection mark when the name edit takes the focus.
class FocusWatch final : public QObject {
 public:
  // The parent owns the watcher, so nobody has to delete it; whatever onFocus captures must live
  // as long as the parent.
  FocusWatch(QObject* parent, std::function<void()> onFocus) : QObject(parent), onFocus_(std::move(onFocus)) {}
  // Only observes: the base class answers false, so the edit still receives its focus event and
  // works as usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) onFocus_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> onFocus_;
};

}  // namespace

// Only collects the text. The name is not checked here; OnNew refuses an empty name or one that is
// no plain file name after the dialog has closed.
CNewMakroDlg::CNewMakroDlg(QWidget* parent) : QDialog(parent), name_(new QLineEdit(this)) {
  setWindowTitle(QStringLiteral("Neues Makro erstellen"));
  qvtwin::SetControlId(name_, 1087);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(ToQString("Bitte geben Sie einen Namen f\xFCr das Makro ein"), this));
  layout->addWidget(name_);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

CString CNewMakroDlg::Name() const { return FromQString(name_->text()); }

// Works on copies of the macro's data: nothing is written here. The caller reads UserRelated,
// MacroText and Description after acceptance and does the saving, so a cancelled dialog leaves the
// files alone.
CMakroProps::CMakroProps(const CString& name, int userRelated, const CString& description,
                         const CString& text, QWidget* parent)
    : QDialog(parent),
      userRelated_(userRelated != 0 ? 1 : 0),
      description_(new QPlainTextEdit(ToQString(description), this)),
      text_(new QPlainTextEdit(ToQString(text), this)) {
  setWindowTitle(ToQString("Makro - " + name));
  qvtwin::SetControlId(description_, CMakroDlg::kDescription);
  qvtwin::SetControlId(text_, 1096);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Beschreibung"), this));
  layout->addWidget(description_);
  layout->addWidget(new QLabel(QStringLiteral("Makro"), this));
  layout->addWidget(text_);
  auto* group = new QGroupBox(QStringLiteral("Speichern"), this);
  // Both radio buttons share the group box as parent, which makes them exclude each other.
  auto* groupLayout = new QHBoxLayout(group);
  auto* user = new QRadioButton(QStringLiteral("Benutzerbezogen"), group);
  auto* general = new QRadioButton(ToQString("Allgemein zug\xE4nglich"), group);
  qvtwin::SetControlId(user, CMakroDlg::kUserRelated);
  qvtwin::SetControlId(general, CMakroDlg::kGeneral);
  groupLayout->addWidget(user);
  groupLayout->addWidget(general);
  (userRelated_ != 0 ? user : general)->setChecked(true);
  // clicked comes from a click, not from setChecked, so the preselection does not pass through
  // here. userRelated_ therefore gets its first value from the constructor's initialiser, where
  // any nonzero argument becomes 1.
  connect(user, &QRadioButton::clicked, this, [this] { userRelated_ = 1; });
  connect(general, &QRadioButton::clicked, this, [this] { userRelated_ = 0; });
  layout->addWidget(group);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

CString CMakroProps::Description() const { return FromQString(description_->toPlainText()); }
CString CMakroProps::MacroText() const { return FromQString(text_->toPlainText()); }

CMakroDlg::CMakroDlg(QWidget* parent) : CMakroDlg(CurrentMacroFolders(), parent) {}

// Builds the controls, then connects them, then fills the list. The folders come first because the
// list is read from them.
CMakroDlg::CMakroDlg(MacroFolders folders, QWidget* parent)
    : QDialog(parent),
      folders_(std::move(folders)),
      list_(new QListWidget(this)),
      name_(new QLineEdit(this)),
      description_(new QPlainTextEdit(this)),
      userRelated_(new QRadioButton(QStringLiteral("Benutzerbezogen"), this)),
      general_(new QRadioButton(ToQString("Allgemein zug\xE4nglich"), this)),
      singleStepBox_(new QCheckBox(QStringLiteral("Einzelschritt"), this)) {
  setWindowTitle(QStringLiteral("Makros"));
  // A folder that cannot be made is reported, but the dialog still opens; a folder that cannot be
  // listed simply adds no entries.
  for (const CString* folder : {&folders_.general, &folders_.user}) {
    if (!EnsureMacroFolder(*folder)) ShowErrorDialog(("Kann Verzeichnis " + *folder + "nicht anlegen").c_str());
  }
  qvtwin::SetControlId(list_, kList);
  qvtwin::SetControlId(name_, kName);
  qvtwin::SetControlId(description_, kDescription);
  qvtwin::SetControlId(userRelated_, kUserRelated);
  qvtwin::SetControlId(general_, kGeneral);
  qvtwin::SetControlId(singleStepBox_, kSingleStep);
  // Description and radio buttons only display the selected macro here. Changes to them go through
  // CMakroProps, opened by OnEdit.
  description_->setReadOnly(true);
  userRelated_->setEnabled(false);
  general_->setEnabled(false);

  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("Makroname"), this));
  left->addWidget(name_);
  left->addWidget(new QLabel(QStringLiteral("Makros"), this));
  left->addWidget(list_);
  left->addWidget(new QLabel(QStringLiteral("Beschreibung"), this));
  left->addWidget(description_);
  auto* status = new QGroupBox(QStringLiteral("Status"), this);
  auto* statusLayout = new QHBoxLayout(status);
  statusLayout->addWidget(userRelated_);
  statusLayout->addWidget(general_);
  left->addWidget(status);
  left->addWidget(singleStepBox_);
  layout->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  start_ = AddButton(right, "&S T A R T", kStart, this);
  // With auto-default off for the other buttons, this is the one that Enter presses once a
  // selection has enabled it.
  start_->setDefault(true);
  AddButton(right, "OK", qvtwin::kIdOk, this);
  AddButton(right, "Abbrechen", qvtwin::kIdCancel, this);
  auto* newButton = AddButton(right, "&Neues Makro", kNew, this);
  edit_ = AddButton(right, "&Bearbeiten", kEdit, this);
  delete_ = AddButton(right, "L\xF6schen", kDelete, this);
  right->addStretch();
  layout->addLayout(right);

  // accept is virtual, so this connection reaches CMakroDlg::accept, which stores the single-step
  // state before the dialog closes.
  connect(qvtwin::FindControlAs<QPushButton>(this, qvtwin::kIdOk), &QPushButton::clicked, this, &QDialog::accept);
  connect(qvtwin::FindControlAs<QPushButton>(this, qvtwin::kIdCancel), &QPushButton::clicked, this,
          &QDialog::reject);
  connect(start_, &QPushButton::clicked, this, [this] { OnStart(); });
  connect(newButton, &QPushButton::clicked, this, [this] { OnNew(); });
  connect(edit_, &QPushButton::clicked, this, [this] { OnEdit(); });
  connect(delete_, &QPushButton::clicked, this, [this] { OnDelete(); });
  connect(list_, &QListWidget::currentRowChanged, this, [this] { OnSelect(); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OnStart(); });
  // Clearing the selection removes only the mark: the current row stays, and with it selection_,
  // the buttons and the radio state. A name typed now is therefore still taken from the folder
  // shown.
  name_->installEventFilter(new FocusWatch(this, [this] {
    const QSignalBlocker block(list_);
    list_->clearSelection();
  }));

  FillList();
  // FillList blocks the list's signals, so OnSelect has not run yet and the buttons must be set by
  // hand to match the empty selection.
  start_->setEnabled(false);
  edit_->setEnabled(false);
  delete_->setEnabled(false);
}

// Keeps row i of the list equal to entries_[i]; the other methods index entries_ by row and rely
// on this order.
void CMakroDlg::FillList() {
  entries_ = ListMacros(folders_);
  // Without the block, clearing the list could report a row change and run OnSelect halfway
  // through, which would empty the name edit that OnNew has just filled.
  const QSignalBlocker block(list_);
  list_->clear();
  for (const MacroEntry& entry : entries_) list_->addItem(ToQString(entry.name));
  // Set by hand because the blocked signals do not bring OnSelect here; an old index could point
  // to another macro after the refill.
  selection_ = -1;
}

void CMakroDlg::OnSelect() {
  selection_ = list_->currentRow();
  // The current row is -1 when there is none. With three entries, rows 0 to 2 count as selected,
  // while -1 or 3 clears the fields and disables the buttons.
  const bool selected = selection_ >= 0 && selection_ < static_cast<int>(entries_.size());
  if (!selected) {
    name_->clear();
    description_->clear();
  } else {
    const MacroEntry& entry = entries_[static_cast<std::size_t>(selection_)];
    name_->setText(ToQString(entry.name));
    description_->setPlainText(ToQString(entry.description));
    (entry.userRelated != 0 ? userRelated_ : general_)->setChecked(true);
  }
  start_->setEnabled(selected);
  edit_->setEnabled(selected);
  delete_->setEnabled(selected);
}

void CMakroDlg::OnStart() {
  const CString name = FromQString(name_->text());
  // The player opens what the user typed: a plain name in the shown folder only.
  if (!IsPlainFileName(name)) {
    // The literal is split after the escape because a hex escape takes every hex digit that
    // follows, and the two letters "ff" would become part of it.
    ShowErrorDialog(("Kann das Makro \"" + name + "\" nicht \xF6" "ffnen").c_str());
    return;
  }
  // The folder already ends in its separator, so the name is simply appended. A checked
  // "Benutzerbezogen" gives the user's folder, anything else the general one.
  resultPath_ = folders_.Of(userRelated_->isChecked() ? 1 : 0) + name;
  // Set before accept so that the caller can tell a start from a plain OK, which leaves the flag
  // at 0.
  startFlag_ = 1;
  accept();
}

// Runs for OK and for start alike; a cancelled dialog skips it and SingleStep stays 0.
void CMakroDlg::accept() {
  singleStep_ = singleStepBox_->isChecked() ? 1 : 0;
  QDialog::accept();
}

// A set runProps hook replaces the modal dialog and its answer counts as accepted or cancelled.
bool CMakroDlg::RunProps(CMakroProps& props) const {
  return runProps ? runProps(props) : props.exec() == QDialog::Accepted;
}

// Asks for the name, then the content, then saves and rereads the folders. Cancelling either step,
// or leaving the name or the macro text empty, ends without writing.
void CMakroDlg::OnNew() {
  CString name;
  if (askName) {
    if (!askName(name)) return;
  } else {
    CNewMakroDlg ask(this);
    if (ask.exec() != QDialog::Accepted) return;
    name = ask.Name();
  }
  if (name.empty()) return;
  // The name becomes part of a path, so one with a folder in it, such as "..\X", is refused before
  // the editor opens.
  if (!IsPlainFileName(name)) {
    ShowErrorDialog(("Makroname " + name + " ist ung\xFCltig").c_str());
    return;
  }
  // A new macro is preset to the user's own folder (1); the user can switch it to general in the
  // dialog.
  CMakroProps props(name, 1, CString(), CString(), this);
  name_->setText(ToQString(name));
  if (!RunProps(props) || props.MacroText().empty()) return;
  if (!SaveMacro(folders_.Of(props.UserRelated()), name, props.MacroText(), props.Description()))
    ShowErrorDialog(("Makro " + name + " konnte nicht gespeichert werden").c_str());
  // Also after a failed save, since one of the two files may have been written; the list then
  // shows what is on disk.
  FillList();
}

// Edits the macro of the selected row under its stored name; text typed into the name edit plays
// no part.
void CMakroDlg::OnEdit() {
  if (selection_ < 0 || selection_ >= static_cast<int>(entries_.size())) return;
  MacroEntry& entry = entries_[static_cast<std::size_t>(selection_)];
  // Refers to a member of folders_, not to the entry, so it keeps naming the folder the macro came
  // from.
  const CString& folder = folders_.Of(entry.userRelated);
  CMakroProps props(entry.name, entry.userRelated, entry.description,
                    ReadTextFile(folder + entry.name + ".MAC"), this);
  if (!RunProps(props)) return;
  // Here an empty text means deletion, from the folder the macro came from, whatever folder was
  // chosen in the dialog.
  if (props.MacroText().empty()) {
    DeleteMacro(folder, entry.name);
    return;
  }
  // The new files first: a failed save leaves the macro as it was.
  const CString oldFolder = folder;
  if (!SaveMacro(folders_.Of(props.UserRelated()), entry.name, props.MacroText(), props.Description())) {
    ShowErrorDialog(("Makro " + entry.name + " konnte nicht gespeichert werden").c_str());
    return;
  }
  // Compares the paths, not the flags: if both folders were the same path, deleting from the old
  // one would remove what was just saved. Moving "Test" from user to general writes the general
  // files first and then deletes the user's pair. Without a move, an emptied description needs its
  // ".MAD" deleted here, because SaveMacro skips empty descriptions and the old one would come
  // back at the next listing.
  if (folders_.Of(props.UserRelated()) != oldFolder) {
    DeleteMacro(oldFolder, entry.name);
  } else if (props.Description().empty()) {
    (void)platform::DeleteFile(oldFolder + entry.name + ".MAD");
  }
  // Updates the entry in place instead of refilling, so the selection survives; the row's label
  // still fits because editing cannot change the name.
  entry.description = props.Description();
  entry.userRelated = props.UserRelated();
}

void CMakroDlg::OnDelete() {
  if (selection_ < 0 || selection_ >= static_cast<int>(entries_.size())) return;
  const CString name = FromQString(name_->text());
  const CString question = "Das Makro \"" + name + "\" wirklich l\xF6schen ?";
  // A set confirm hook answers in place of the message box; any answer but yes leaves the files
  // alone.
  const bool yes = confirm ? confirm(question) : QVTMessageBox(question.c_str(), kMbYesNo | kMbIconQuestion) == kIdYes;
  if (!yes) return;
  DeleteMacro(folders_.Of(entries_[static_cast<std::size_t>(selection_)].userRelated), name);
  // The rows after the deleted one move up, so entries and selection_ are renewed together.
  FillList();
}
