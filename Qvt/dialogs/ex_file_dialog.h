// "Externe Tabellen" (dialog 184): the chooser of fields of the application's tables. The
// table list (1042) names the tables of places 1 onwards; for the chosen table three
// lists scroll and select as one: "Bezeichnung" (1046, labels), "Symbol" (1045, field
// names) and "Nr." (1071, the fields' numbers within the application). Each table keeps
// its last selected line while the chooser lives.
//
// The owner hears through its CallMeBack: kCallFieldChosen with the field (a double click
// in a field list, or Enter for the line of "Symbol"), kCallFieldInput ("Eingabe") and,
// from a modeless chooser, kCallChooserClosed when the user closes it. A modeless chooser
// sits in the owner window's lower right corner and deletes itself once closed; an owner
// that goes first takes it along (a child window) without being called. GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Qvt/dialogs/export.h"
#include "platform/window/dialog.h"

class CallMeBack;
class DField;
class ListBoxHelper;
class QListWidget;
class QVTBaseApp;
class QVTMask;

inline constexpr int kCallFieldChosen = 4355;    // first argument: the DField
inline constexpr int kCallChooserClosed = 4610;
inline constexpr int kCallFieldInput = 4611;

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
  CExFileDlg(QWidget* ownerWindow, CallMeBack* owner, QVTBaseApp& app, bool modal);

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
  void Notify(int code, void* argument);

  CallMeBack* owner_;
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
