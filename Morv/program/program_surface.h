// The modal surfaces of the designer program: questions, messages, the file prompts and
// the running of modal dialogs. The program installs the Qt ones (QtSurface); tests
// install answers of their own. Texts are 1252 bytes; paths are native. GUI thread only.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "Qvtappl/tools/tools_string.h"

class QDialog;
class QWidget;

namespace morvprog {

class ProgramSurface {
 public:
  virtual ~ProgramSurface() = default;
  // Yes/No with the warning icon; true for Yes.
  virtual bool AskYesNo(const CString& text) = 0;
  // "Ja", "Nein", "Abbrechen" (the question before unsaved work goes); the default asks
  // Yes/No and never cancels.
  enum class Answer { kYes, kNo, kCancel };
  virtual Answer AskYesNoCancel(const CString& text) { return AskYesNo(text) ? Answer::kYes : Answer::kNo; }
  virtual void ShowError(const CString& text) = 0;
  virtual void ShowWarning(const CString& text) = 0;
  // The chosen files of an open dialog that starts in folder; empty when cancelled.
  virtual std::vector<std::string> AskOpenFiles(const QString& folder, const QString& filters) = 0;
  // One existing file (the project open); empty when cancelled.
  virtual std::string AskOpenFile(const QString& caption, const QString& preset, const QString& filter) = 0;
  // A file to save to; empty when cancelled.
  virtual std::string AskSaveFile(const QString& preset, const QString& filter) = 0;
  // Shows a modal dialog; true when it was accepted.
  virtual bool RunDialog(QDialog& dialog) = 0;
  // Opens a page or document in the desktop's program for it.
  virtual bool OpenInBrowser(const std::string& target) = 0;
};

// The surfaces of the running program: message boxes and file dialogs over parent.
class QtSurface : public ProgramSurface {
 public:
  void SetParent(QWidget* parent) { parent_ = parent; }
  bool AskYesNo(const CString& text) override;
  Answer AskYesNoCancel(const CString& text) override;
  void ShowError(const CString& text) override;
  void ShowWarning(const CString& text) override;
  std::vector<std::string> AskOpenFiles(const QString& folder, const QString& filters) override;
  std::string AskOpenFile(const QString& caption, const QString& preset, const QString& filter) override;
  std::string AskSaveFile(const QString& preset, const QString& filter) override;
  bool RunDialog(QDialog& dialog) override;
  bool OpenInBrowser(const std::string& target) override;

 private:
  QWidget* parent_ = nullptr;
};

}  // namespace morvprog
