// CFinfoDlg: the info list window. The grid window run modally, with up to four key
// edits above the grid (one per key field, each with its label), showing the rows an
// InfoListFeed reads from the list's own record run. Typing into a key edit restarts the
// run at the typed key 500 ms after the last change; Enter, a double click or the grid's
// Enter hands the selected rows to the owner (call-back 4122, one newly allocated 64-bit
// record link per row, which the owner takes over) and closes with 1; Escape or the
// close box closes with 2. The window closes once the run has ended.
//
// The columns and the cells come from the list's document: with an application in the
// source, LoadForm reads its ".br" document (InfoListForm); without one the source's own
// columns and cells stand (the tests' plain lists).
// The context menu (exactly one row selected) lists the application's job-10 entries as
// commands 1100 + index; an entry of sub-job 16 runs on the chosen record in the loop's
// thread (request 101 queued to the loop), any other goes to the application's menu job.
// While shown, the list is in the program's window list; its run has a progress window
// with the list as parent, which stays hidden.
// Threads: the GUI thread; the run's events reach it through the run services.
#pragma once

#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Qvt/windows/reports/export.h"
#include "Qvt/windows/reports/info_list_feed.h"
#include "Qvt/windows/reports/info_list_form.h"
#include "Qvt/windows/reports/info_list_paging.h"
#include "Qvt/window_list.h"
#include "Qvtappl/app/app_record.h"
#include "Qvtappl/docs/grid_data.h"
#include "Qvtappl/ui/grid/fgrid_dlg.h"

class CallMeBack;
class CQVTApp;
class DesignerLaunch;
class QLabel;
class QPushButton;
class QLineEdit;
class QMenu;
class QVTBaseApp;
class QVTDBLoop;
class QVTLoopControlWnd;
class QVTMask;

class QVT_REPORTS_UI_API CFinfoDlg : public FGridDlg, public GridData, public ShellWindow {
 public:
  static constexpr int kFirstKeyEditId = 1042;
  static constexpr int kFormatButtonId = 1047;
  static constexpr int kResultChosen = 1;
  static constexpr int kResultCancelled = 2;
  static constexpr int kFirstContextCommand = 1100;
  static constexpr int kLastContextCommand = 1199;
  static constexpr int kContextJob = 10;            // the job of the context menu's entries
  static constexpr int kSubJobOnRecord = 16;        // run on the chosen record, loop thread

  using Column = InfoListColumn;
  struct Source {
    QVTDBLoop* loop = nullptr;
    QVTLoopControlWnd* run = nullptr;
    QVTMask* mask = nullptr;
    int keyPath = 1;
    std::vector<Column> columns;
    std::function<std::optional<InfoListFeed::Row>()> cells;  // GUI thread
    std::function<bool()> accept;                             // loop thread
    int maxPages = 0;  // 0: "MAXFINFOPAGES" of "QVTCONF"
    // The application the document binds to (null: columns and cells as given above).
    QVTBaseApp* app = nullptr;
    // A plain file name of the form folders; empty: the application's name + ".br".
    std::string browseName;
    std::string tempText;  // the document's TempString
    // The user's level is above the list's entry (info_list_entry.h): the Format button.
    bool formatAllowed = false;
    std::string designerProgram;  // empty: the designer beside this program
    // The application's job-10 entries, in their order (the context menu).
    std::vector<AppRecord> contextJobs;
    // The program's own job for a command number (true: it ran it; the shell's
    // RunJobByKey); null: none.
    std::function<bool(int)> runJobByKey;
    // An entry of sub-job 16, given on the loop thread with the record of its row read;
    // null: nothing runs.
    std::function<void(const AppRecord&)> runOnRecord;
    // An entry other than sub-job 16: the application's menu job 10 with the number.
    std::function<void(int)> executeMenuJob;
    // Called once when the list is destroyed (gives back the list's use of its own
    // application).
    std::function<void()> release;
    // The program object: the list is in its window list while it is shown (null: none).
    CQVTApp* program = nullptr;
  };

  // owner receives the chosen rows (not owned; may be null).
  CFinfoDlg(CallMeBack* owner, QWidget* parent);
  ~CFinfoDlg() override;

  // Before DoModal: the run (made, not started), its table and the document's columns.
  void SetSource(Source source);
  void SetMultipleSelection(bool on) { multiple_ = on; }

  int Result() const { return result_; }
  InfoListFeed* Feed() const { return feed_.get(); }
  QVTDBLoop* Loop() const { return source_.loop; }
  int KeyEditCount() const { return static_cast<int>(keyEdits_.size()); }
  QLineEdit* KeyEdit(int index) const;
  const infolist::SearchText& SearchText() const { return searchText_; }
  int SearchCount() const { return searches_; }
  bool SearchPending() const { return timer_.isActive(); }

  // Loads the list's document and makes its columns, cells and record test the list's;
  // true when it failed (the message was shown, the run ends at its start).
  bool LoadForm();
  bool LoadFailed() const { return loadFailed_; }
  const InfoListForm& Form() const { return form_; }

  QPushButton* FormatButton() const { return formatButton_; }
  // The Format button: the designer edits the document; the list reloads when it ended.
  void EditInDesigner();
  int Reloads() const { return reloads_; }

  void ChooseSelectedRows();
  void Cancel();

  // The context menu for the selection now, or null (not exactly one row selected, or no
  // job-10 entries). The caller owns it.
  QMenu* MakeContextMenu();
  // A context menu command (1100 + index): the program's own job for it, else the entry.
  void OnContextCommand(int number);

  // FGridDlg
  bool PreModal() override;
  void End() override;
  std::intptr_t OnMessage(std::uint32_t message, std::uintptr_t wparam,
                          std::intptr_t lparam) override;

  // GridData
  std::string GetGridData(int column_id, int row) override;
  int GetGridRowCount() override;

  // ShellWindow: the program's window list ("&Fenster")
  CString Title() const override;
  bool IsVisible() const override { return isVisible(); }
  bool IsEnabled() const override { return isEnabled(); }
  void BringToTop() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void LayOutKeyEdits(int& x);
  void FitWidthToColumns(int controlsRight);
  void OnKeyEditChange();
  void Search();
  void OnRunEnded();
  void ReloadForm();
  void InsertColumns();
  void RunContextJob(int number);

  CallMeBack* owner_;
  Source source_;
  std::unique_ptr<InfoListFeed> feed_;
  std::vector<QLineEdit*> keyEdits_;
  std::vector<QLabel*> keyLabels_;
  std::vector<int> keyWidths_;
  infolist::SearchText searchText_{};
  QTimer timer_;
  bool multiple_ = false;
  InfoListForm form_;
  QPushButton* formatButton_ = nullptr;
  std::unique_ptr<DesignerLaunch> designer_;
  int reloads_ = 0;
  int controlsRight_ = 0;
  bool loadFailed_ = false;
  bool ready_ = false;
  bool ending_ = false;
  int result_ = 0;
  int searches_ = 0;
};
