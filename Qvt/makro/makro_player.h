// The macro player (QVTMakro): reads a ".MAC" file into a queue of steps and plays them
// one per idle tick of the GUI thread (a 0 ms timer; a host may call OnIdle itself from
// its own idle processing). Key strokes become key press and release events delivered to
// this program's focus widget: the player reaches no other program, so it cannot type
// into them nor play system key combinations. A key stroke goes to the field that has
// the focus when it plays; while no widget has it (a dialog of the program has just
// gone), to the field last focused, else it waits until one has it. Menu steps trigger actions of the main
// window's menu bar by their texts; message steps fill the message bar; an input step
// waits until the user leaves a field (Backspace, Tab, Enter, a click), Esc ends the
// macro. Chained macros ("AUSFÜHREN:") are plain names looked up in the general and the
// user's macro folder only, and a chain stops at kMakroMaxChain.
//
// Threads: Pause, Go, Cancel, IsRunning and IsPaused from any thread (the workers pace
// the player); everything else in the GUI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Qvt/makro/export.h"
#include "Qvt/makro/makro_step.h"
#include "Qvt/worker/qvt_thread.h"

class QMainWindow;
class QTimer;
class QVTMakroMsg;
class CSSTDlg;

// Macros one macro may start one after the other before the player gives up.
inline constexpr int kMakroMaxChain = 16;

class QVT_MAKRO_API QVTMakro : public QObject, public MacroPacer {
 public:
  QVTMakro();
  ~QVTMakro() override;

  // The one player of the process (the last made and not yet destroyed), or null.
  static QVTMakro* Current();

  // The folders "AUSFÜHREN:" looks in (each ending in "\" or "/"), general first.
  void SetMacroFolders(std::string general, std::string user);
  // The window whose menu bar menu steps use; without one the active main window.
  void SetMainWindow(QMainWindow* window);

  void CreateMsgDlg(QWidget* parent);
  QVTMakroMsg* MessageBar() const { return messageBar_; }
  CSSTDlg* SingleStepDialog() const { return singleStep_.get(); }

  // Loads a macro file (1252 name, ".MAC" added without an extension) and starts it; the
  // error text, empty on success.
  std::string Open(const std::string& file, int singleStep);

  void Go() override;
  void Pause() override;
  void Cancel();
  bool IsRunning() const;
  bool IsPaused() const;

  // The INI file whose "Temp" section keeps the continuation file's name ("LastMac").
  void SetSettingsFile(std::string iniPath);
  // Stops and writes the waiting steps into a new continuation file; the error text,
  // empty on success or when no step waits.
  std::string Save();
  // Reads the continuation file named in the settings, deletes it and goes on with its
  // steps; the error text, empty on success or when there is none.
  std::string Restore();

  // One step of playing; true while steps wait.
  bool OnIdle(long count);

  // The steps waiting (tests and the single-step dialog look at them).
  std::size_t QueuedSteps() const;

  // Shows the text of a failed chained macro; tests replace it.
  std::function<void(const std::string&)> showError;

 protected:
  virtual void OnMakroKeyStroke(MakroMessage& step);
  virtual void OnMakroMenu(const MakroMessage& step);
  virtual void OnMakroExec(const MakroMessage& step);
  virtual void OnMakroMsg(const MakroMessage& step);
  virtual void OnMakroInput(const MakroMessage& step);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int Cancels() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return cancels_;
  }
  std::unique_ptr<MakroMessage> TakeHead();
  bool HeadIsKeyStroke() const;
  // The single-step filter: the step to play, or null when playing stops.
  std::unique_ptr<MakroMessage> SSTHook(std::unique_ptr<MakroMessage> step);
  void PlayKeyStrokes(std::unique_ptr<MakroMessage> first);
  // The widget the keys go to: the focus widget; between two windows (a dialog of the
  // program has just gone and the window system has not yet given the focus back) the
  // field last focused in a window still shown, which gets the focus again. Null when
  // there is none yet: the key stroke then waits for the focus.
  QWidget* KeyTarget();
  void NoteFocus(QWidget* now);
  bool PlayKeyStroke(MakroMessage& step);
  void ReleaseHeldModifiers(const MakroMessage& step);
  void RemoveInputWatch();
  void KickIdle();
  std::string OpenFile(const std::string& path, int singleStep);
  std::string FindChained(const std::string& name) const;

  mutable std::mutex lock_;
  std::deque<std::unique_ptr<MakroMessage>> queue_;
  bool running_ = false;
  int cancels_ = 0;  // counts Cancel calls, so a stroke being played sees one

  QTimer* idleTimer_ = nullptr;
  QPointer<QVTMakroMsg> messageBar_;
  QPointer<QMainWindow> mainWindow_;
  std::unique_ptr<CSSTDlg> singleStep_;
  bool watchingInput_ = false;
  bool waitingForFocus_ = false;  // a key stroke waits for a widget to take it
  std::vector<QPointer<QWidget>> recentFocus_;  // the last focus widgets, newest last
  bool inIdle_ = false;
  int chainDepth_ = 0;
  std::string lastText_;
  std::string generalFolder_;
  std::string userFolder_;
  std::string settingsFile_;
};
