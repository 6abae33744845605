// Closing every open window of the runtime program: the running applications that agree
// and the print views and record-run progress windows, all found among the living
// reference-counted objects (ObjectRegistry). The windows close asynchronously (an
// application window waits for its worker), so the callers repeat until nothing is left.
//
// Threads: the GUI thread. No registry lock is held while an object is asked or closed.
#pragma once

#include <functional>

#include "Qvt/export.h"

// A running application as closing everything sees it.
class QVT_SHELL_API ClosingApplication {
 public:
  virtual ~ClosingApplication();
  // Whether the application may close (flag 0: windows are about to close); the
  // application keeps the answer.
  virtual int CanClose(int flag) = 0;
  virtual bool HasBaseWindow() const = 0;
  // Whether it gets WM_CLOSE now: a record maintenance while its application window is
  // enabled, another application when its main mask says so.
  virtual bool ClosesOnRequest() const = 0;
  // Sends WM_CLOSE to the base window.
  virtual void SendClose() = 0;
  // The application it stands for: a window's view of a running application answers
  // for that application, which closing everything asks only once.
  virtual const void* ClosingIdentity() const { return this; }
  // Keeps the answer closing everything got, so that the window's own close that
  // follows does not ask the user again.
  virtual void KeepCloseAnswer(int /*answer*/) {}
  // The base window refused, in its own close path, a close that closing everything sent
  // it after the application agreed: closing everything takes that as the application's
  // refusal instead of sending the close again and again. A refused close that closing
  // everything did not send counts for nothing.
  void NoteCloseRefused() {
    if (closeSent_) closeRefused_ = true;
  }
  // Closing everything's own marks: it sent the close; the window refused it since;
  // both forgotten when closing everything ends.
  void NoteCloseSent() { closeSent_ = true; }
  bool CloseRefused() const { return closeRefused_; }
  void ForgetClose() { closeSent_ = closeRefused_ = false; }

 private:
  bool closeSent_ = false;     // GUI thread
  bool closeRefused_ = false;  // GUI thread
};

// A print view or record-run progress window.
class QVT_SHELL_API ClosingView {
 public:
  virtual ~ClosingView();
  // A print view always; a progress window while it is enabled.
  virtual bool ClosesOnRequest() const = 0;
  virtual void SendClose() = 0;
};

// Answers of CloseAllWindows.
inline constexpr int kCloseRefused = 99;
inline constexpr int kCloseObjectsRemain = 0;
inline constexpr int kCloseAllGone = 1;

// Asks every application once (two objects of one application share its answer) and
// closes what may close: kCloseRefused when an application refused (also where its window
// refused the close sent after the application agreed), else
// kCloseObjectsRemain while objects are still registered, kCloseAllGone when none is
// left.
QVT_SHELL_API int CloseAllWindows();

// The text shown when an application refuses.
inline constexpr const char* kCloseRefusedText =
    "Bitte schliessen Sie erst alle alle offenen Abwicklungen";

// Repeats CloseAllWindows and pump (the waiting messages; false when the program is
// quitting) until nothing is left: true then. A refusal, also a window's in its own close
// path, shows kCloseRefusedText through warn and answers false; so does a quit before
// everything has closed.
QVT_SHELL_API bool CloseAllApplications(const std::function<bool()>& pump,
                                        const std::function<void(const char*)>& warn);
