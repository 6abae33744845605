// The macro manager "Makros" (CMakroDlg) with its two helpers: CNewMakroDlg asks for a new
// macro's name, CMakroProps edits a macro's text, description and folder ("Speichern":
// "Benutzerbezogen" or "Allgemein zugänglich"). The manager lists the general macros and
// then the user's (two lines for one name in both), shows the selected one's description
// and folder, creates, edits (an empty text deletes it; another folder moves it) and
// deletes macros, and ends with OK and the start flag when "&S T A R T" chose one to play:
// the name typed, from the folder the radio buttons show. Texts are 1252.
//
// Threads: the GUI thread.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "Qvt/jobs/export.h"
#include "Qvt/jobs/macro_store.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class QVT_JOBS_API CNewMakroDlg final : public QDialog {
 public:
  static constexpr int kTemplate = 198;
  explicit CNewMakroDlg(QWidget* parent = nullptr);
  CString Name() const;

 private:
  QLineEdit* name_;
};

class QVT_JOBS_API CMakroProps final : public QDialog {
 public:
  static constexpr int kTemplate = 197;
  CMakroProps(const CString& name, int userRelated, const CString& description,
              const CString& text, QWidget* parent = nullptr);
  int UserRelated() const { return userRelated_; }
  CString Description() const;
  CString MacroText() const;

 private:
  int userRelated_;
  QPlainTextEdit* description_;
  QPlainTextEdit* text_;
};

class QVT_JOBS_API CMakroDlg final : public QDialog {
 public:
  static constexpr int kTemplate = 196;
  static constexpr int kList = 1086;
  static constexpr int kName = 1087;
  static constexpr int kDescription = 1094;
  static constexpr int kUserRelated = 1090;
  static constexpr int kGeneral = 1091;
  static constexpr int kSingleStep = 1093;
  static constexpr int kNew = 1088;
  static constexpr int kEdit = 1089;
  static constexpr int kDelete = 1044;
  static constexpr int kStart = 1092;

  // The folders of the current installation and this user, made when missing.
  explicit CMakroDlg(QWidget* parent = nullptr);
  // Over given folders (made when missing).
  CMakroDlg(MacroFolders folders, QWidget* parent);

  const std::vector<MacroEntry>& Entries() const { return entries_; }
  // After OK: 1 when "&S T A R T" ended the dialog, the macro's folder and name (no
  // extension), and the "Einzelschritt" state.
  int StartFlag() const { return startFlag_; }
  const CString& ResultPath() const { return resultPath_; }
  int SingleStep() const { return singleStep_; }

  // The helper dialogs run through these, so tests can answer them.
  std::function<bool(CString& name)> askName;
  std::function<bool(CMakroProps& props)> runProps;
  std::function<bool(const CString& question)> confirm;

  void accept() override;

  void FillList();
  void OnSelect();
  void OnStart();
  void OnNew();
  void OnEdit();
  void OnDelete();

 private:
  bool RunProps(CMakroProps& props) const;

  MacroFolders folders_;
  std::vector<MacroEntry> entries_;
  int selection_ = -1;
  CString resultPath_;
  int startFlag_ = 0;
  int singleStep_ = 0;
  QListWidget* list_;
  QLineEdit* name_;
  QPlainTextEdit* description_;
  QRadioButton* userRelated_;
  QRadioButton* general_;
  QCheckBox* singleStepBox_;
  QPushButton* start_;
  QPushButton* edit_;
  QPushButton* delete_;
};
