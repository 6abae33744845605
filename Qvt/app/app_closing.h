// AppClosing: how a running application agrees to close. Its own answer refuses while a
// stored document is being changed and asks the user before dropping a changed document
// when the parameter "dpcanceledit" says so; the answer closing everything got is kept, so
// that the window's own close that follows does not ask again. It is the application's
// face to closing everything (ClosingApplication) and asks the window's questions of the
// application there (Links().Questions()), since the record maintenance varies whether and
// when it closes.
//
// Threads: the GUI thread.
#pragma once

#include "Qvt/app/export.h"
#include "Qvt/close_all.h"

class QVTApp;

class QVT_APP_API AppClosing final : public ClosingApplication {
 public:
  explicit AppClosing(QVTApp& app) : app_(app) {}
  AppClosing(const AppClosing&) = delete;
  AppClosing& operator=(const AppClosing&) = delete;

  // ---- ClosingApplication: the application's answers ----
  int CanClose(int flag) override;
  bool HasBaseWindow() const override;
  bool ClosesOnRequest() const override;
  void SendClose() override;
  void KeepCloseAnswer(int answer) override { confirmed_ = answer == 1; }

  // The application's own answer: 1 (yes) or 0 (no); see AskDiscard.
  int Answer(int quiet);
  // 6 (discard) or 7 (keep). Once the program ends without questions, 6 unasked.
  int AskDiscard(bool quiet);
  // While on, a close is refused (with a beep and a box unless quiet).
  void SetDocumentChangeMode(bool on) { documentChange_ = on; }
  // A close the user or closing everything agreed to asks nothing more.
  void SetConfirmed(bool on) { confirmed_ = on; }
  bool IsConfirmed() const { return confirmed_; }

  // The session ends the program (SIGTERM): nobody is there to answer, so from now on
  // every unsaved document is dropped instead of asked about (and the question that shows
  // counts as answered "Ja" once it is cancelled). Off again as a program run starts.
  static void EndWithoutQuestions(bool on);

 private:
  QVTApp& app_;
  bool documentChange_ = false;
  bool confirmed_ = false;
};
