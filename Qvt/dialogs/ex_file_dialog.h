// "Externe Tabellen" (dialog 184): the chooser of fields of the application's tables. The
// table list (1042) names the tables of places 1 onwards; for the chosen table three
// lists scroll and select as one: "Bezeichnung" (1046, labels), "Symbol" (1045, field
// names) and "Nr." (1071, the fields' numbers within the application). Each table keeps
// its last selected line while the chooser lives.
//
// The owner hears through its FieldChooserOwner: the field chosen (a double click in a
// field list, or Enter for the line of "Symbol"), "Eingabe" and, from a modeless chooser,
// its close by the user. A modeless chooser sits in the owner window's lower right corner
// and deletes itself once closed; an owner that goes first takes it along (a child window)
// without being called. GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Qvt/dialogs/export.h"
#include "platform/window/dialog.h"

class DField;
class ListBoxHelper;
class QListWidget;
class QVTBaseApp;
class QVTMask;

// What the chooser tells its owner; the owner outlives the chooser or is the window it
// sits in.
class FieldChooserOwner {
 public:
  virtual void OnFieldChosen(DField& field) = 0;
  virtual void OnFieldInput() = 0;  // "Eingabe"
  // The user closed a modeless chooser; it deletes itself afterwards.
  virtual void OnChooserClosed() = 0;

 protected:
  ~FieldChooserOwner() = default;
};

class QVT_DIALOGS_API CExFileDlg final : public qvtwin::Dialog {
 public:
  static constexpr int kTableList = 1042;
  static constexpr int kSymbolList = 1045;
  static constexpr int kLabelList = 1046;
  static constexpr int kNumberList = 1071;
  static constexpr int kInputButton = 1047;  // "Eingabe"
  static constexpr std::size_t kMaxTables = 30;

  // ownerWindow: where a modeless chooser is placed, and its parent; owner: who hears (may
  // be null). modal false: the chooser shows itself at once.
  // REQUIRES: the application keeps its file set open while the chooser lives.
  CExFileDlg(QWidget* ownerWindow, FieldChooserOwner* owner, QVTBaseApp& app, bool modal);

  // The table shown now (index in the table list), -1 when the application has none.
  int CurrentTable() const { return current_; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnCommand(int id) override;
  bool OnKeyPress(QKeyEvent* event) override;

 private:
  void ShowTable(int index);
  void Remember(int line);
  void Choose(int line);

  FieldChooserOwner* owner_;
  QVTBaseApp& app_;
  bool modal_;
  std::vector<QVTMask*> tables_;
  std::array<int, kMaxTables> remembered_{};
  std::vector<DField*> fields_;  // of the current table, in list order
  int current_ = -1;
  QListWidget* tableList_;
  ListBoxHelper* labels_;
  ListBoxHelper* symbols_;
  ListBoxHelper* numbers_;
};
