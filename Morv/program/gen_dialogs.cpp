// The generation and batch dialogs.
#include "Morv/program/gen_dialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <fstream>
#include <sstream>

#include "Morv/program/app_commands.h"
#include "Morv/program/program_text.h"
#include "Qvtappl/docs/data_doc.h"
#include "Qvtappl/tools/tools_folder.h"
#include "platform/files/native_path.h"
#include "platform/text/codepage.h"
#include "platform/window/gui_thread.h"
#include "script_editor/error_file.h"

namespace morvprog {
namespace {

// The object name comes from the id, 1056 giving "c1056", so changing an id also changes the name
// by which the control can be found.
QCheckBox* Check(QWidget* parent, int id, const QString& caption, bool on) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString("c%1").arg(id));
  box->setChecked(on);
  return box;
}

QLineEdit* Edit(QWidget* parent, int id, const CString& text) {
  auto* edit = new QLineEdit(FromText(text), parent);
  edit->setObjectName(QString("c%1").arg(id));
  return edit;
}

}  // namespace

MacroOptionsDlg::MacroOptionsDlg(bool debug, const CString& listFile, const CString& sourceFile, bool opCodeList,
                                 bool sourceList, bool lineNumbers, QWidget* parent)
    : QDialog(parent) {
  setObjectName("d151");
  setWindowTitle("Makrooptionen");
  auto* grid = new QGridLayout(this);
  debug_ = Check(this, 1056, "Debug - Information", debug);
  opCodeList_ = Check(this, 1057, "OP-Code Listdatei", opCodeList);
  listFile_ = Edit(this, 1059, listFile);
  sourceList_ = Check(this, 1058, "Sourcecode Listdatei", sourceList);
  sourceFile_ = Edit(this, 1060, sourceFile);
  lineNumbers_ = Check(this, 1089, "Zeilennummern in Listdatei", lineNumbers);
  grid->addWidget(debug_, 0, 0);
  grid->addWidget(opCodeList_, 1, 0);
  grid->addWidget(listFile_, 1, 1);
  grid->addWidget(sourceList_, 2, 0);
  grid->addWidget(sourceFile_, 2, 1);
  grid->addWidget(lineNumbers_, 3, 0);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  grid->addWidget(buttons, 4, 0, 1, 2);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(opCodeList_, &QCheckBox::toggled, this, [this] { UpdateEdits(); });
  connect(sourceList_, &QCheckBox::toggled, this, [this] { UpdateEdits(); });
  // The boxes got their state before the toggled signals were connected, so the edits need this
  // first call to match them.
  UpdateEdits();
}

// A disabled edit keeps its text, so ListFile and SourceFile still return the name when their box
// is off, and EditMacroOptions passes it on with the 0.
void MacroOptionsDlg::UpdateEdits() {
  listFile_->setEnabled(opCodeList_->isChecked());
  sourceFile_->setEnabled(sourceList_->isChecked());
}

bool MacroOptionsDlg::Debug() const { return debug_->isChecked(); }
CString MacroOptionsDlg::ListFile() const { return ToText(listFile_->text()); }
CString MacroOptionsDlg::SourceFile() const { return ToText(sourceFile_->text()); }
bool MacroOptionsDlg::OpCodeList() const { return opCodeList_->isChecked(); }
bool MacroOptionsDlg::SourceList() const { return sourceList_->isChecked(); }
bool MacroOptionsDlg::LineNumbers() const { return lineNumbers_->isChecked(); }

// The dialog is a local object filled from the document's settings, so `run` must finish with it
// before returning and must not keep the reference. Passing `run` in leaves it to the caller how
// the dialog is shown and answered.
void EditMacroOptions(persistent& document, const std::string& path,
                      const std::function<bool(const std::string&)>& isDocumentExtension,
                      const std::function<bool(MacroOptionsDlg&)>& run) {
  auto* doc = dynamic_cast<QVTDataDoc*>(&document);
  if (doc == nullptr) return;
  CString listFile = doc->Compilation().GetOpCodeListFile();
  CString sourceFile = doc->Compilation().GetSourceListFile();
  // A proposed name stands only in the dialog at first; it reaches the document only if `run`
  // answers true.
  if (listFile.empty()) listFile = ProposedListName(path, isDocumentExtension, ".COD");
  if (sourceFile.empty()) sourceFile = ProposedListName(path, isDocumentExtension, ".DV");
  MacroOptionsDlg dialog(doc->Compilation().GetDebugInfo() != 0, listFile, sourceFile, doc->Compilation().HasOpCodeList(), doc->Compilation().HasSourceList(),
                         doc->Compilation().GetLineNumbers() != 0);
  // Nothing has been written to the document up to here, so a cancelled dialog leaves its options
  // as they were.
  if (!run(dialog)) return;
  doc->Compilation().SetDebugInfo(dialog.Debug() ? 1 : 0);
  doc->Compilation().SetOpCodeList(dialog.OpCodeList() ? 1 : 0, dialog.ListFile());
  doc->Compilation().SetSourceList(dialog.SourceList() ? 1 : 0, dialog.SourceFile());
  doc->Compilation().SetLineNumbers(dialog.LineNumbers() ? 1 : 0);
}

CGenErrorDlg::CGenErrorDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("d152");
  setWindowTitle("Fehler im Formular");
  auto* layout = new QVBoxLayout(this);
  list_ = new QPlainTextEdit(this);
  list_->setObjectName("c1061");
  list_->setReadOnly(true);
  layout->addWidget(list_);
  auto* close = new QPushButton("Schliessen", this);
  layout->addWidget(close);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  resize(520, 300);
}

// A text that is not empty wins over the error file, which is then not opened. If the path cannot
// be converted or the file cannot be opened, no bytes are read and no error is reported.
void CGenErrorDlg::InitDialog() {
  QString display;
  if (!text.empty()) {
    display = FromText(text);
    display.replace("\r\n", "\n");
  } else {
    // The compiler's error file, in UTF-8.
    std::string native;
    if (platform::NativePath(errorFile.empty() ? ResolveInCurrentDir("ERRS") : errorFile, &native).ok()) {
      // Binary mode passes the bytes on unchanged, so handling the line ends is left to
      // ErrorFileText.
      std::ifstream in(native, std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      display = QString::fromStdString(morvscript::ErrorFileText(bytes.str()));
    }
  }
  // Set in every case, so that a second call replaces the earlier content even when there is
  // nothing to show.
  list_->setPlainText(display);
}

QString CGenErrorDlg::Shown() const { return list_->toPlainText(); }

// Both `text` and `errorFile` are read at this moment, so they must be set before the call.
// Calling exec() directly would show a list that was not filled.
int CGenErrorDlg::DoModal() {
  InitDialog();
  return exec();
}

// There is no exec() here, so the batch loop has to call PumpMessages between its steps: until
// events run, a click on "Abbruch" is not delivered and the window is not repainted. The loop then
// asks Cancelled() whether to stop.
CBatchConvertDlg::CBatchConvertDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("d182");
  setWindowTitle("Stapelkonvertierung");
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Konvertiere Datei : ", this));
  file_ = new QLabel(this);
  file_->setObjectName("c1052");
  file_->setAlignment(Qt::AlignCenter);
  layout->addWidget(file_);
  auto* cancel = new QPushButton("Abbruch", this);
  cancel->setObjectName("Abbruch");
  // In a QDialog, Enter presses an auto-default button; without this line it would cancel the
  // batch.
  cancel->setAutoDefault(false);
  layout->addWidget(cancel);
  // The click only sets the flag and leaves the window open, so the loop can stop at a point of
  // its own choosing. Nothing sets the flag back, so a cancelled dialog cannot serve a second run.
  connect(cancel, &QPushButton::clicked, this, [this] { cancel_ = true; });
  show();
}

void CBatchConvertDlg::SetFileName(const CString& name) { file_->setText(FromText(name)); }
void CBatchConvertDlg::SetCaption(const CString& caption) { setWindowTitle(FromText(caption)); }
QString CBatchConvertDlg::FileName() const { return file_->text(); }
// QDialog calls this for Escape and also when the window's close button is used. As the base
// method is not called, the window stays visible in both cases until its owner hides or destroys
// it.
void CBatchConvertDlg::reject() { cancel_ = true; }

bool CBatchConvertDlg::PumpMessages() { return qvtwin::PumpMessagesAndIdle(); }

}  // namespace morvprog
