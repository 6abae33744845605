// The dialogs of generation and batch runs: the compile options of a design document
// (MacroOptionsDlg, "Makrooptionen"), the compiler's error list (CGenErrorDlg, "Fehler im
// Formular", the file "ERRS" unless a text is given) and the modeless progress window of
// batch loops (CBatchConvertDlg, "Stapelkonvertierung") with its cancel flag. Controls
// carry their numbers as object names ("c1056"). GUI thread only, but the cancel flag
// may be read from any thread.
#pragma once

#include <QDialog>
#include <atomic>
#include <functional>
#include <string>

#include "Qvtappl/tools/tools_string.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVTDataDoc;
class persistent;

namespace morvprog {

class MacroOptionsDlg : public QDialog {
 public:
  MacroOptionsDlg(bool debug, const CString& listFile, const CString& sourceFile, bool opCodeList, bool sourceList,
                  bool lineNumbers, QWidget* parent = nullptr);
  bool Debug() const;
  CString ListFile() const;
  CString SourceFile() const;
  bool OpCodeList() const;
  bool SourceList() const;
  bool LineNumbers() const;

 private:
  void UpdateEdits();
  QCheckBox* debug_;
  QCheckBox* opCodeList_;
  QCheckBox* sourceList_;
  QCheckBox* lineNumbers_;
  QLineEdit* listFile_;
  QLineEdit* sourceFile_;
};

// The option dialog for a QVTDataDoc (nothing for another document). Empty listing
// names are proposed from the document's path (".COD", ".DV"); run shows the dialog and
// answers true for OK, when all six values go back into the document.
void EditMacroOptions(persistent& document, const std::string& path,
                      const std::function<bool(const std::string&)>& isDocumentExtension,
                      const std::function<bool(MacroOptionsDlg&)>& run);

class CGenErrorDlg : public QDialog {
 public:
  explicit CGenErrorDlg(QWidget* parent = nullptr);
  // Shown instead of the error file when not empty (1252).
  CString text;
  // The error file; empty for "ERRS" in the thread's current folder.
  std::string errorFile;
  // Fills the list: the text, or the lines of the error file (a missing file shows
  // nothing). DoModal calls it.
  void InitDialog();
  QString Shown() const;
  int DoModal();

 private:
  QPlainTextEdit* list_;
};

class CBatchConvertDlg : public QDialog {
 public:
  // Shown at once, modeless.
  explicit CBatchConvertDlg(QWidget* parent = nullptr);
  void SetFileName(const CString& name);
  void SetCaption(const CString& caption);
  QString FileName() const;
  bool Cancelled() const { return cancel_.load(); }
  // Lets waiting events and idle work run; false when the program is quitting.
  bool PumpMessages();

  // "Abbruch" and Escape only set the flag; Enter does nothing.
  void reject() override;
  void accept() override {}

 private:
  std::atomic<bool> cancel_{false};
  QLabel* file_;
};

}  // namespace morvprog
