// The maintenance dialogs: one grid of labelled fields, then "Start" and "Abbrechen".
#include "maintenance/ui/maintenance_dialogs.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "Qvtappl/ui/dbd_chooser.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace qvtserv {
namespace {

// Builds the parameter dialogs from one shared frame and hands their input to the host. A derived
// constructor adds its rows with AddField and AddCheck and finishes with AddStartAndCancel;
// OnCommand then routes the ".." buttons to PickFile or PickTable. "Start" leads to OnOK, which
// copies the controls into public members before ending the dialog, so the host reads plain values
// afterwards. The field with id kTableField ties the frame together: it takes the focus, and its
// text decides whether "Start" is enabled.
constexpr int kRivoFile = 1004;
constexpr int kSymbolFile = 1005;
constexpr int kExtendedSymbolFile = 1006;
constexpr int kTextSymbolFile = 1069;
constexpr int kChooseRivoFile = 1007;
constexpr int kChooseSymbolFile = 1008;
constexpr int kChooseExtendedSymbolFile = 1009;
constexpr int kChooseTextSymbolFile = 1010;
constexpr int kKeepPositions = 1021;
constexpr int kOneTransaction = 1022;
constexpr int kConvertCharacterSet = 1048;

// Qt takes the patterns from the parentheses at the end; the text before them is only what the
// user sees.
const char* const kAllSymbolFiles = "Symboldateien *.db *.dbd *.sym *.dsc (*.db *.dbd *.sym *.dsc)";
const char* const kSymbolFiles = "Symboldateien *.db *.dbd *.sym (*.db *.dbd *.sym)";
const char* const kImportDescriptions = "Importbeschreibungen *.imp (*.imp)";

}  // namespace

// The vertical layout installed here is the one AddStartAndCancel later fetches through layout().
// The grid is created without a parent and gets its owner when it is added.
MaintenanceDialog::MaintenanceDialog(int template_id, const char* caption, QWidget* parent)
    : qvtwin::Dialog(template_id, parent), grid_(new QGridLayout) {
  setWindowTitle(QString::fromUtf8(caption));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid_);
}

// Fills one grid row: label, edit field, button. The row counter advances in the last of the three
// insertions, so that one must stay last. In CRivoDlg the five fields take rows 0 to 4 and the
// three checks rows 5 to 7.
void MaintenanceDialog::AddField(const char* label, int field, int button) {
  auto* edit = new QLineEdit;
  edit->setMinimumWidth(260);
  qvtwin::SetControlId(edit, field);
  grid_->addWidget(new QLabel(QString::fromUtf8(label)), rows_, 0);
  grid_->addWidget(edit, rows_, 1);
  grid_->addWidget(MakeButton(button, ".."), rows_++, 2);
  if (field == kTableField)
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
      // Runs on each change of the text, long after construction, so the derived class's
      // StartAllowed is the one called: one character is enough in SSeqImpDlg, while the others
      // need two. "Start" is looked up by id at that time and may therefore be created after the
      // field.
      EnableItem(qvtwin::kIdOk, StartAllowed(qvtwin::FromQString(text)));
    });
}

void MaintenanceDialog::AddCheck(const char* label, int id) {
  auto* check = new QCheckBox(QString::fromUtf8(label));
  qvtwin::SetControlId(check, id);
  grid_->addWidget(check, rows_++, 1);
}

void MaintenanceDialog::AddStartAndCancel() {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(MakeButton(qvtwin::kIdOk, "Start", true));
  buttons->addWidget(MakeButton(qvtwin::kIdCancel, "Abbrechen"));
  // The cast relies on the constructor having installed a QVBoxLayout; replacing that layout type
  // means changing this line too.
  static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
}

// An id without a check box counts as not checked.
bool MaintenanceDialog::Checked(int id) const {
  auto* check = qvtwin::FindControlAs<QCheckBox>(this, id);
  return check != nullptr && check->isChecked();
}

// The change handler has not run for an empty, untouched field, so "Start" must be disabled
// explicitly. Every dialog built on this frame needs a control with id kTableField, because it is
// used here without a test.
void MaintenanceDialog::OnInitDialog() {
  EnableItem(qvtwin::kIdOk, false);
  Item(kTableField)->setFocus();
}

bool MaintenanceDialog::PickFile(int field, const QString& filter, bool save) {
  QFileDialog dialog(this, QString(), qvtwin::ToQString(ItemText(field)), filter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving accepts a name that does not exist yet; opening insists on an existing file. Both modes
  // yield a single file, so the first entry is the whole selection.
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (qvtwin::RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return false;
  SetItemText(field, qvtwin::FromQString(dialog.selectedFiles().front()));
  return true;
}

// Cancelling leaves the field as it was and returns false, which callers use to leave "Start"
// alone.
bool MaintenanceDialog::PickTable() {
  CDBDApps chooser(this, TableKinds::kMaintained);
  if (chooser.DoModal() != qvtwin::kIdOk) return false;
  SetItemText(kTableField, chooser.SelectFile().substr(0, 2));
  return true;
}

CRivoDlg::CRivoDlg(QWidget* parent)
    : MaintenanceDialog(130, "Q.V.T.-System 51/2 - Rivo einlesen", parent) {
  AddField("Arbeitsdatei ", kTableField, kChooseTable);
  AddField("Rivo - TMP Datei", kRivoFile, kChooseRivoFile);
  AddField("Symboldatei", kSymbolFile, kChooseSymbolFile);
  AddField("Symboldatei erweitert", kExtendedSymbolFile, kChooseExtendedSymbolFile);
  AddField("Symboldatei Text", kTextSymbolFile, kChooseTextSymbolFile);
  AddCheck("Positionen behalten", kKeepPositions);
  AddCheck("In einer Transaktion einlesen", kOneTransaction);
  AddCheck("Zeichensatz konvertieren       ", kConvertCharacterSet);
  AddStartAndCancel();
}

void CRivoDlg::OnCommand(int id) {
  switch (id) {
    case kChooseTable: PickTable(); break;
    // The file fields have no influence on "Start" here; only the table field does.
    case kChooseRivoFile: PickFile(kRivoFile, QString(), false); break;
    case kChooseSymbolFile: PickFile(kSymbolFile, kAllSymbolFiles, false); break;
    case kChooseExtendedSymbolFile: PickFile(kExtendedSymbolFile, kSymbolFiles, false); break;
    case kChooseTextSymbolFile: PickFile(kTextSymbolFile, kSymbolFiles, false); break;
    default: break;
  }
}

// The public members are written nowhere else, so after "Abbrechen" they still hold empty texts
// and zeros. Texts are taken as typed, and an optional field left blank arrives as an empty
// string.
void CRivoDlg::OnOK() {
  extended_symbol_file = ItemText(kExtendedSymbolFile);
  rivo_file = ItemText(kRivoFile);
  symbol_file = ItemText(kSymbolFile);
  table = ItemText(kTableField);
  keep_positions = Checked(kKeepPositions) ? 1 : 0;
  one_transaction = Checked(kOneTransaction) ? 1 : 0;
  convert_character_set = Checked(kConvertCharacterSet) ? 1 : 0;
  text_symbol_file = ItemText(kTextSymbolFile);
  EndDialog(qvtwin::kIdOk);
}

RivoOutDlg::RivoOutDlg(QWidget* parent)
    : MaintenanceDialog(133, "Q.V.T.-System 51/2 - Rivo Ausgabe", parent) {
  AddField("Arbeitsdatei ", kTableField, kChooseTable);
  AddField("Rivo - TMP Datei", kRivoFile, kChooseRivoFile);
  AddStartAndCancel();
}

void RivoOutDlg::OnCommand(int id) {
  if (id == kChooseTable) PickTable();
  // A chosen output file enables "Start" whatever the table field holds: the host checks
  // the table name before it runs the export.
  if (id == kChooseRivoFile && PickFile(kRivoFile, QString(), true)) EnableItem(qvtwin::kIdOk, true);
}

// The table can be empty here: picking an output file first enables "Start" without a table name.
void RivoOutDlg::OnOK() {
  rivo_file = ItemText(kRivoFile);
  table = ItemText(kTableField);
  EndDialog(qvtwin::kIdOk);
}

// The whole behaviour of both reorganisation dialogs; the derived classes supply just the template
// number and caption.
TableOnlyDlg::TableOnlyDlg(int template_id, const char* caption, QWidget* parent)
    : MaintenanceDialog(template_id, caption, parent) {
  AddField("Arbeitsdatei ", kTableField, kChooseTable);
  AddStartAndCancel();
}

void TableOnlyDlg::OnCommand(int id) {
  // A successful choice enables "Start" directly, in addition to what the field's change handler
  // decides.
  if (id == kChooseTable && PickTable()) EnableItem(qvtwin::kIdOk, true);
}

void TableOnlyDlg::OnOK() {
  table = ItemText(kTableField);
  EndDialog(qvtwin::kIdOk);
}

IDXReorgDlg::IDXReorgDlg(QWidget* parent)
    : TableOnlyDlg(134, "Q.V.T.-System 51/2 - Index - Reorganisation", parent) {}

CReorgDlg::CReorgDlg(QWidget* parent)
    : TableOnlyDlg(135, "Q.V.T.-System 51/2 - Datei Reorganisation", parent) {}

// Reuses the ids of the table field and its button for the import description, so the frame's
// focus and "Start" handling apply unchanged. The button opens a file picker instead of the table
// chooser, and the field holds a path.
SSeqImpDlg::SSeqImpDlg(QWidget* parent) : MaintenanceDialog(143, "Import Fremddaten", parent) {
  AddField("Importbeschreibung", kTableField, kChooseTable);
  AddStartAndCancel();
}

void SSeqImpDlg::OnCommand(int id) {
  if (id == kChooseTable && PickFile(kTableField, kImportDescriptions, false))
    EnableItem(qvtwin::kIdOk, true);
}

void SSeqImpDlg::OnOK() {
  description_file = ItemText(kTableField);
  EndDialog(qvtwin::kIdOk);
}

}  // namespace qvtserv
