// QvtProgram: the runtime program as one object: the application object CQVTApp with its
// main frame, job dispatch, macro player and dialogs, and the start-up and shut-down that
// the application object runs (InitInstance, ExitInstance, OnIdle). The shell library
// below the windows holds CQVTApp itself; what needs the windows is here.
//
// Start-up ends the program with a message (never half started) when the "/D:" folder
// is missing ("Arbeitsverzeichnis x nicht gefunden"), the installation cannot be set up,
// "QVTCONF" cannot be read (the engine's error) or the client firm is missing ("Mandant
// x nicht gefunden"). Files named by bare name are read from the main folder.
//
// A desktop session ends programs with SIGTERM: the program takes it as the close
// command without its question (open modal dialogs, the logon among them, are
// cancelled; the windows close, their workers finish, "QVTWinSize" is written), and
// exits with 0.
//
// Threads: the GUI thread ("MAIN").
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "Qvt/program/export.h"
#include "Qvt/qvt_app.h"
#include "Qvtcom/store/qvterror.h"

class CMainFrame;
class JobDispatcher;
struct LogonForm;
class QVTOutFileDlg;
class QVTMakro;
class RunningScripts;

class QVT_PROGRAM_API QvtProgram {
 public:
  QvtProgram();
  ~QvtProgram();
  QvtProgram(const QvtProgram&) = delete;
  QvtProgram& operator=(const QvtProgram&) = delete;

  // Start-up from the whole command line; true when the program shall run (a user was
  // accepted), false when it ends (the logon was cancelled).
  bool InitInstance(const std::string& commandLine);
  // Shut-down: the remembered user saved when asked for, the mask cache emptied, the
  // data layer shut down. Answers the exit code.
  int ExitInstance();
  // One idle pass: the living objects' idle turns, then, when none wants more, one
  // step of the macro player. True while more idle work is wanted.
  bool OnIdle(long count);

  // The help page and topic: "QVT" and "HID_CONTENTS", or the focused application
  // window's help name and its application's short name (the window of a document's
  // lines stands for its mask window).
  struct HelpTopic {
    CString page;
    CString topic;
  };
  HelpTopic CurrentHelpTopic() const;
  // The help page's address in the installation's HTML help folder ("Hilfe"), or empty
  // when the page is not there.
  CString HelpAddress(const HelpTopic& help) const;
  // The help command: the page in the desktop's browser.
  void WinHelp();
  // The about box, modal.
  void ShowAbout();

  CQVTApp& App() { return app_; }
  CMainFrame* Frame() const;
  QVTMakro& Player() const;
  // The job dispatch and the script programs its jobs started (after start-up).
  JobDispatcher& Jobs() const;
  RunningScripts& Scripts() const;
  // The data output's file dialog, one for the program's run (after start-up), the one
  // the report dialogs' data output panes use.
  QVTOutFileDlg& OutFileDialog() const;

  // A fatal start-up error: by default ErrorExit (shown, data layer shut down, exit code
  // 1). Tests record it; start-up then ends with false.
  std::function<void(const QVTError&)> fatal;
  // Called once the start-up is about to show its first window (the logon, the frame or
  // a message), for the program's entry to finish what it began beside the start-up.
  std::function<void()> beforeFirstWindow;

 private:
  struct Parts;
  bool Fail(const QVTError& error);
  bool ApplyOptions(const std::string& commandLine);
  bool RunLogon(LogonForm& form);
  void CreateFrame();
  // The frame (once) and, with the configuration read, the job wiring over it (once).
  void BuildFrame();
  void ShowFrame();
  void WireJobs();
  bool FinishStart();
  void BuildSettingsMenu();
  void ReadyForFirstWindow();
  void InstallSigtermHandler();

  CQVTApp app_;
  std::unique_ptr<Parts> parts_;
  bool failed_ = false;
};

// The program's entry: the Qt application (when there is none yet), QvtProgram's
// start-up, the message loop and the shut-down; answers the exit code.
QVT_PROGRAM_API int QvtMain(int argc, char** argv);
