// WindowApp, a running application (QVTApp, Qvt/app/) as its window sees it: the window's
// jobs, requests, close questions, prints and opening go to the running application; its
// screen mask is shown from the pages its user's level may see, and its jobs fill the job
// menus and the tab band (job array 1, and 3 as extra tabs). The record maintenance itself
// is QVTVerw (Qvt/app/).
//
// What the window asks of the application are virtual functions: the window's own tests
// script them over a running application of their own (testsupport/windows/).
//
// Threads: OnThreadRequest runs in the application's worker; the rest on the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Qvt/app/qvt_app.h"
#include "Qvt/auto_destruct.h"
#include "Qvt/close_all.h"
#include "Qvt/frames/export.h"
#include "Qvt/shell_commands.h"
#include "Qvt/worker/qvt_thread.h"
#include "Qvtappl/app/app_record.h"
#include "Qvtappl/tools/tools_string.h"

class CPrintGroup;
class CPrintItem;
class QVTPrintDoc;

class QVT_FRAMES_API WindowApp : public AutoDestruct,
                                 public ClosingApplication,
                                 public ThreadRequestTarget {
 public:
  // The window of a running application that the shell has created and opened up to its
  // window (Qvt/app/qvt_app.h): takes over the opener's use of it, its mask, its jobs and
  // its user level. Close gives the use back through QVTApp::Close.
  explicit WindowApp(QVTApp* running);
  QVTApp* Running() const { return running_; }
  // The window the running application talks to (set by the window's opener).
  void SetWindowLink(AppWindowLink* link) { windowLink_ = link; }

  virtual const CString& Title() const { return title_; }

  // Queues to the worker, or without one runs kind 4197 at once and drops the rest.
  void PostRequest(int kind, int request, int parameter, std::intptr_t data);
  void SetWorker(CQVTThread* worker) { worker_ = worker; }
  CQVTThread* Worker() const { return worker_; }

  void OnThreadRequest(int request, int parameter, std::intptr_t data) override;
  // The running application's typed work runs in its own request frame.
  void RunWorkerJob(const WorkerJob& job) override;

  int CanClose(int flag) override;
  bool HasBaseWindow() const override { return true; }
  bool ClosesOnRequest() const override { return true; }
  const void* ClosingIdentity() const override;
  void KeepCloseAnswer(int answer) override;
  // WM_CLOSE to the base window: runs onClose (the opener closes the window there).
  void SendClose() override;
  // The window has closed: the application lets its window go.
  virtual void Close();
  bool IsClosed() const { return closed_; }
  // The window went without its close (the program ended with it open), its worker
  // already ended: the running application forgets window and worker, and an application
  // that goes with its window gives back the opener's use, as Close would (but without
  // the closing hook: the program is past running scripts). Nothing after Close or
  // ReleaseUnclosed.
  virtual void OnWindowDestroyed();
  // Gives back the opener's use without closing the running application (a report run
  // holds a use of its own); the window's end then lets nothing go.
  void ReleaseUnclosed();

  // ---- the screen mask ----
  QVTPrintDoc* GetMask() const { return mask_; }
  // Screen pages in document order, from 1; none (0) without a mask. A running
  // application's are those its user's level may see (its page table).
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  CPrintGroup* GetPage(int page) const;
  // The page shown, 0 before the first is shown.
  int GetCurrentPage() const { return currentPage_; }
  // Shows an existing page; false for a page that does not exist.
  bool ShowPage(int page);
  // The next (shellcmd::kPageDown) or previous (shellcmd::kPageUp) page from page; 0 when none.
  int FindPage(int command, int page) const;
  // The window shows the key editor group of the running application's mask as its only
  // page, with no tabs; false when the mask has none.
  bool ShowKeyEditorGroup();
  bool IsKeyEditor() const { return keyEditor_; }
  // The mask's screen extent, or the key editor group's.
  CRect ScreenExtent() const;
  // The first page is shown when the window opens; a running application first gets its
  // worker and window and runs its opening (hook 58). Its error is shown and the window
  // asked to close.
  virtual void OnOpenWindow();
  // The mask's data item under a point of the shown page (logical units); null when
  // nothing was hit.
  CPrintItem* HitTestField(int x, int y) const;

  // ---- what the window asks ----
  // Jobs of the menus by kind (2, 4, 5, 6, 8, 10), the job tabs and the extra tabs.
  AppRecordList& JobList(int kind);
  const AppRecord* FindJobByKey(int key) const;
  virtual void ExecuteMenuJob(const AppRecord& job);
  // Printed by the program's record printer.
  virtual void PrintRecordForm(const AppRecord* job);
  using RecordPrinter = std::function<void(QVTApp& app, const AppRecord* job)>;
  // The program's record printer (empty: none); GUI thread.
  static void SetRecordPrinter(RecordPrinter printer);
  virtual void RunJobRecord(const AppRecord& job);
  // Sub-jobs 11 and 12: the running application's worker runs the job's function of the
  // definition mask or of the mask (the job record lives until it has run).
  virtual void RunMaskFunction(int subJob, const AppRecord& job);
  // The running application prints its record (with flag: in the page view).
  virtual void Print(int flag);
  // A function tab was selected (AppWindowReports::OnFunctionTab): the running
  // application restarts with the tab's function.
  virtual void SelectFunctionTab(int kind, int function);
  // Window messages (4147) and control creation (4161): the window itself acts on them.
  virtual void OnWindowMessage(std::intptr_t a, std::intptr_t b);
  virtual void CreateControls(bool allPages);
  // 1 record maintenance, 2 report, 3 document: the function keys per kind.
  virtual int Kind() const;
  virtual bool IsEditMode() const;
  // The running application's mode (AppMode: 1 key entry, 9 the document's lines, ...);
  // 0 without a running application. Read while its worker may change it: a snapshot.
  virtual std::int32_t Mode() const;
  // The application's data changed (a paste into its fields).
  virtual void MarkChanged() {}
  // 6: "&Drucken..." enabled; 7: no printing.
  virtual int GetPrintState() const;
  // The window's close question with 1: whether "Schließen" is enabled.
  virtual bool MayCloseNow() const;

  std::int32_t userLevel = -1;  // -1: every item may be seen and edited
  bool releaseOnClose = false;  // a running application goes with its window
  // The tabs: a job tab's number is its sub-job (1: the maintenance tab), an extra
  // tab's too.
  AppRecordList tabJobs;
  AppRecordList extraTabs;
  std::function<void()> onClose;  // what WM_CLOSE to the base window does

 protected:
  ~WindowApp() override;
  // Closed, or let go without its close.
  bool IsGone() const { return closed_ || releasedUnclosed_; }

 private:
  // The screen pages of mask_.
  void SetPages();
  // The job list (number) and index of a job of the lists; false for another record.
  bool FindJob(const AppRecord& job, int& number, int& index) const;

  CString title_;
  QVTApp* running_ = nullptr;
  AppWindowLink* windowLink_ = nullptr;
  CQVTThread* worker_ = nullptr;
  bool closed_ = false;
  bool releasedUnclosed_ = false;
  QVTPrintDoc* mask_ = nullptr;      // the running application's
  std::vector<CPrintGroup*> pages_;  // of mask_
  int currentPage_ = 0;
  bool keyEditor_ = false;
  std::vector<std::pair<int, AppRecordList>> jobLists_;
};
