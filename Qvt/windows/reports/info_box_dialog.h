// CFinfoBoxDlg: the list of an info box field, whose value is a line number out of a
// fixed range with a text per line. A modal dialog (template 181, "InfoBox") with one
// list of the numbered lines and their texts, the current line preselected; OK or a
// double click hands the chosen line to the record maintenance (call-back 4122 with a
// newly allocated 64-bit value: line number + 1, which the maintenance takes over).
//
// The box's item supplies what the dialog shows; the maintenance fills InfoBoxItem from
// it (the first line number text, the last line number, the title, the column widths in
// pixels, the current line text and each line's text).
// Threads: the GUI thread (callers elsewhere have the main frame run it as a modal task).
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "Qvt/windows/reports/export.h"
#include "Qvtcom/base/callmeback.h"

class CListCtrlEx;

struct InfoBoxItem {
  std::string firstLine;   // text of the first line number
  int lastLine = 0;        // 0: the box has no size
  std::string title;       // empty: the caption stays "InfoBox"
  int numberWidth = 40;    // the item's width
  int textWidth = 200;     // the text item's width
  std::string currentLine; // the bound field's current line number, as text
  std::function<std::string(int line)> lineText;  // null: every text empty
};

class QVT_REPORTS_UI_API CFinfoBoxDlg : public QDialog {
 public:
  static constexpr int kTemplateId = 181;
  static constexpr int kListId = 1065;
  static constexpr int kMinLines = 5;

  explicit CFinfoBoxDlg(QWidget* parent = nullptr);
  ~CFinfoBoxDlg() override;

  // False (the box is refused) when its last line number is 0.
  bool Init(CallMeBack* maintenance, InfoBoxItem item);

  // Runs the dialog modally; 1 when it ended with OK, else 0.
  int RunModal();

  CListCtrlEx* List() const { return list_; }
  int LineCount() const { return lineCount_; }
  int FirstLine() const { return first_; }

  void accept() override;  // OnOK
  void reject() override;  // OnCancel

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnInitDialog();
  void Fill();
  void EmptyList();

  CallMeBack* maintenance_ = nullptr;
  InfoBoxItem item_;
  CListCtrlEx* list_ = nullptr;
  QSize client_;
  int first_ = 0;
  int lineCount_ = 0;
  bool initialised_ = false;
};
