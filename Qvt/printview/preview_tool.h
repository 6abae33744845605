// The preview's tool bar "Druckvorschau" (dialog 174): a bar at the top of its preview's
// window (a window of its own only without a parent) whose buttons and letter keys print
// with the options, turn the page (first, next, previous, last), zoom and close the view,
// and that shows the page and the page count. The view tells it when the document is
// complete (printing may be offered unless the preview is one without printing) and each
// new page count.
//
// Threads: the GUI thread.
#pragma once

#include <QDialog>

#include "Qvt/printview/export.h"
#include "Qvt/printview/print_options.h"

class CPrintOptionsDlg;
class QLabel;
class QPushButton;
class QVTPrintView;

class QVT_PRINTVIEW_API QVTPrintPreViewTool final : public QDialog {
 public:
  static constexpr int kTemplate = 174;
  static constexpr int kPrint = 1051;
  static constexpr int kNext = 1052;
  static constexpr int kPrevious = 1053;
  static constexpr int kZoomIn = 1054;
  static constexpr int kZoomOut = 1055;
  static constexpr int kClose = 1056;
  static constexpr int kPageNumber = 1057;
  static constexpr int kPageCount = 1058;
  static constexpr int kFirst = 1076;
  static constexpr int kLast = 1077;
  static constexpr int kOptions = 1103;

  QVTPrintPreViewTool(QVTPrintView& view, QWidget* parent);
  ~QVTPrintPreViewTool() override;

  // The view's document is complete: "Drucken" and "Optionen" are offered when printing is.
  void DocumentComplete();
  // The view has count pages: the page buttons follow the view's current page.
  void ShowPageCount(int count);
  void UpdatePageButtons(int count, int current);
  void SetPrintingEnabled(bool enabled) { printingEnabled_ = enabled; }

  QPushButton* Button(int id) const;
  CPrintOptionsDlg& OptionsDialog() { return *options_; }
  // "&Optionen": the last page is the page count when it is 0, then the dialog runs.
  void RunOptions();
  // The letter keys (either case) and Esc; true when the key was one of them.
  bool HandleKey(int key);
  // Zooms the view in (or out) and updates the two zoom buttons.
  void Zoom(bool in);

  void accept() override {}  // Enter does nothing
  void reject() override;    // Esc and the close box close the preview

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPushButton* AddButton(int id, const QString& text);

  QVTPrintView& view_;
  bool printingEnabled_ = true;
  int pageCount_ = 0;
  CPrintOptionsDlg* options_;
  QLabel* pageNumber_;
  QLabel* pageCountText_;
};
