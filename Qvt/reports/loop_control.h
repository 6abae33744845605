// QVTLoopControlWnd: the run object of a record run, the base of every run class. It
// receives the loop's events on the loop thread, offers each first to its parent window
// (CallMeBack codes 4115 to 4126) and otherwise runs its default; windows drive the run
// back through its controls and its own CallMeBack (1 resume, 2 abort, 4 go to a record).
// Its progress window (ProgressView, made through RunServices) is kept apart: the loop
// thread never touches it.
//
// Ownership: reference-counted (AutoDestruct). The creator's use is given back when the
// run closes (message 4128, OnCloseRun on the GUI thread); the loop holds a use of its own
// while it runs (Share), so whichever lets go last frees the run object.
//
// Threads: the events on the loop thread; the controls and Call from any thread;
// CreateProgressWindow, OnCloseRun and the ClosingView operations on the GUI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Qvt/auto_destruct.h"
#include "Qvt/close_all.h"
#include "Qvt/reports/export.h"
#include "Qvt/reports/loop_codes.h"
#include "Qvt/reports/qvt_loop.h"
#include "Qvt/reports/report_params.h"
#include "Qvt/reports/run_services.h"
#include "Qvtappl/app/dv_app_server.h"
#include "Qvtappl/tools/tools_string.h"
#include "Qvtcom/base/callmeback.h"

class CQVTApp;
class CQVTLoop;
class DVReportServer;
class FileHandle;
class QVTBaseApp;

class QVT_REPORTS_API QVTLoopControlWnd : public AutoDestruct, public CallMeBack, public ClosingView {
 public:
  QVTLoopControlWnd();

  // A share of the run for its loop: one more use, given back by the last copy.
  static std::shared_ptr<QVTLoopControlWnd> Share(QVTLoopControlWnd* run);

  // ---- set up by the creator before the loop starts ----
  // The loop (not owned: it frees itself when its thread ends).
  void SetLoop(CQVTLoop* loop);
  void SetProgram(CQVTApp* program) { program_ = program; }
  CQVTApp* Program() const { return program_; }
  // Stores the application and, when it is reference-counted, takes a use on it.
  void SetApp(QVTBaseApp* app);
  QVTBaseApp* App() const { return app_; }
  void SetParams(std::unique_ptr<ReportParams> params) { params_ = std::move(params); }
  ReportParams* Params() const { return params_.get(); }
  void SetJobName(const CString& name) { jobName_ = name; }
  const CString& JobName() const { return jobName_; }
  void SetReportDialog(RunStarter* dialog) { reportDialog_ = dialog; }
  RunStarter* ReportDialog() const { return reportDialog_; }
  // The script's report when a script set the run up: told when the run is released.
  void SetScriptReportServer(DVReportServer* server) { scriptServer_ = server; }
  void SetParent(CallMeBack* parent) {
    parent_ = parent;
    parentSeen_ = 0;
  }
  // A parent that does not use the read key's text (a list that shows none): the text is
  // then made only as for a run without a parent. Set before the run starts.
  void SetParentShowsKeyText(bool shows) { parentShowsKeyText_ = shows; }
  CallMeBack* Parent() const { return parent_; }
  int subJob = 0;
  int animate = 1;

  // ---- creating and ending ----
  // Run-specific acceptance, asked before the loop's own test: 1 go on, 0 reject,
  // negative abort. Default: 1, or with a parent its answer to 4121 (nonzero: 1).
  virtual int AcceptRecord();
  // Tells the script's report that the run is over and forgets it; gives back the use on
  // the application. Returns 1.
  virtual int ReleaseRun();
  // Before the thread starts: an empty order field becomes the main mask's first key
  // field. Returns 1 to start the run.
  virtual int PrepareRun();
  // GUI thread: makes the progress window (placed over placeOver, null: the main window).
  // Returns 1 when it was made and shown for a run without parent window.
  virtual int CreateProgressWindow(void* placeOver);
  // Asked once by the loop: 1 when the run may start (RequestStart answered 1).
  virtual int BeginRun();
  // With a report dialog it is sent 4116 with parameter 1; without, the loop resumes.
  virtual int RequestStart();

  // ---- events (loop thread) ----
  virtual void OnLoopStart();
  virtual void OnLoopPaused();
  virtual void OnNoNextRecord();
  virtual void OnNoPreviousRecord();
  virtual void OnRecordSkipped();
  virtual void OnNothingRead();
  virtual void OnSortIndexFault();
  virtual void OnRecordRead(const SString& key);
  virtual void OnRecordFound(const SString& key);
  virtual void OnRecordReady();
  virtual int OnTestAborted() { return 1; }
  virtual void OnLoopAborted();
  virtual void OnLoopFinished();

  // ---- controls (any thread): each sets its command, then resumes ----
  // Lets the loop thread run and pauses the macro player.
  virtual void StartLoopThread();
  virtual void ResumeLoop();
  virtual void ContinueLoop();
  virtual void DeleteAndContinue();
  // Abort and finish act only once the start event has come.
  virtual void AbortLoop();
  virtual void FinishLoop();
  // Goes on at the record of link.
  void GotoRecord(std::int64_t link);
  // What the progress window's cancel (button, Escape, close box) does: AbortLoop once
  // started; before the start event the cancel is kept and the run aborts at its start.
  void CancelFromWindow();
  bool Started() const { return started_.load(); }

  // ---- default reactions ----
  virtual void DefaultStart();
  virtual void DefaultPaused();
  virtual void DefaultNoNextRecord();
  virtual void DefaultNoPreviousRecord();
  virtual void DefaultSkipped();
  virtual void DefaultNothingRead();
  virtual void DefaultSortIndexFault();

  // ---- the key texts shown after "Gelesen:" and "Gefunden:" ----
  void SetReadText(const SString& text);
  void SetFoundText(const SString& text);
  // Copies both texts; the next record's texts are wanted again.
  void GetTexts(std::string& read, std::string& found) const;
  // Whether the loop makes the key texts of the record it read (OnRecordRead and
  // OnRecordFound are called only then): always with a parent window that shows it,
  // which is offered the text; otherwise once after each time the texts were taken (the progress window
  // shows them every 150 ms) and at the start. A run class whose events use every key
  // text answers true.
  virtual bool TakeKeyTextWanted();
  // The program's setting "Trefferanzeige Report" (0 without a program).
  int ShowHitsSetting() const;

  // The work per accepted record. Default: the main record is done, command Next.
  virtual void OnRecord();
  // The end of the run. Default: message 4128 to the run's own window (OnCloseRun on
  // the GUI thread, the loop waiting).
  virtual void OnAborted();
  virtual void OnFinished();
  // GUI thread: ReleaseRun, the window goes, the creator's use is given back and the
  // macro player goes on when MacroMayGoOn.
  virtual void OnCloseRun();
  // Whether the macro player may play on when the run has closed (a run whose output is
  // still shown keeps it waiting for the user). Default: true.
  virtual bool MacroMayGoOn() const { return true; }

  // Deletes the file, creates it empty and opens it with that buffer size; a QVTError on
  // the way ends the program (FatalError).
  static FileHandle* CreateOutputFile(const char* name, int bufferSize);

  // ---- CallMeBack: the run takes no numbered codes of its own (its drivers call the
  // controls above); answers 0. ----
  std::intptr_t Call(int code, void* first, void* second) override;

  // ---- ClosingView (GUI thread) ----
  bool IsWindowEnabled() const;
  bool ClosesOnRequest() const override { return IsWindowEnabled(); }
  void SendClose() override;
  ProgressView* View() const { return view_.get(); }

  // Called by the loop as its thread ends: controls no longer reach it.
  void LoopEnded();

 protected:
  ~QVTLoopControlWnd() override;

  // Offers the event to the parent: true when it took it (answered nonzero).
  bool Offer(int code, const void* argument);
  // The parent is set and has not been destroyed (loop thread, or before the run starts).
  bool ParentAlive() { return parent_ != nullptr && IsValidCallMeBack(parent_, parentSeen_); }
  // Runs fn on the loop; nothing when the loop has ended. The events come on the loop's
  // own thread, where the loop cannot end meanwhile: they reach it without the lock,
  // which every record's work would take twice. Other threads take the loop lock, which
  // the loop's end takes too.
  template <typename Fn>
  void WithLoop(Fn&& fn) {
    if (CQVTLoop* own = CQVTLoop::OfThisThread(); own != nullptr && own == loop_.load(std::memory_order_relaxed)) {
      fn(*own);
      return;
    }
    std::lock_guard<std::mutex> lock(loopMutex_);
    if (CQVTLoop* loop = loop_.load(std::memory_order_relaxed)) fn(*loop);
  }

 private:
  void Command(LoopCommand command);

  // Guards the loop's life for other threads: loop_ changes under it. The loop's own
  // thread reads loop_ without it (WithLoop).
  mutable std::mutex loopMutex_;
  std::atomic<CQVTLoop*> loop_ = nullptr;
  std::atomic<int> started_ = 0;
  std::atomic<bool> cancelPending_ = false;
  CQVTApp* program_ = nullptr;
  QVTBaseApp* app_ = nullptr;
  AutoDestruct* appUse_ = nullptr;  // the use taken on a running application (QVTApp::Uses())
  std::unique_ptr<ReportParams> params_;
  CString jobName_;
  RunStarter* reportDialog_ = nullptr;
  DVReportServer* scriptServer_ = nullptr;
  CallMeBack* parent_ = nullptr;
  // Whether parent_ still lives is asked with every record: the live objects' count of
  // leaves when it was last found alive lets the loop thread answer without their lock.
  std::uint64_t parentSeen_ = 0;
  std::unique_ptr<ProgressView> view_;  // GUI thread only
  bool closed_ = false;                 // GUI thread only
  mutable std::mutex textMutex_;        // guards the two texts
  std::string readText_;
  std::string foundText_;
  mutable std::atomic<bool> keyTextWanted_ = true;
  bool parentShowsKeyText_ = true;
};
