// "Suchen + Ersetzen" of the workbench's source editor: a modeless dialog that finds a
// text in the active source and replaces the found text or every occurrence. It works on
// whatever editor the frame names when a button is pressed. GUI thread only.
#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

class CReplaceDialog : public QDialog {
 public:
  // Button ids, as the class library's replace dialog numbers them.
  enum : int { kIdFindNext = 1, kIdReplace = 1024, kIdReplaceAll = 1025, kIdWhat = 1152, kIdWith = 1153,
               kIdMatchCase = 1041 };

  // editor answers the editor to work on (null: none).
  CReplaceDialog(QWidget* parent, std::function<QPlainTextEdit*()> editor);

  // Selects the next occurrence after the cursor; false when there is none.
  bool FindNext();
  // Replaces the selected occurrence (when the selection is one) and finds the next.
  bool Replace();
  // Replaces every occurrence in the whole text as one undo step; answers how many.
  int ReplaceAll();

 private:
  bool Matches(const QString& selected) const;

  std::function<QPlainTextEdit*()> editor_;
  QLineEdit* what_;
  QLineEdit* with_;
  QCheckBox* match_case_;
};
