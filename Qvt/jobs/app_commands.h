// ApplicationCommands: the commands of the main menu and the keyboard that belong to no
// single window. The edit commands (copy, cut, paste, undo, print preview) go to the
// application window with the focus, else copy, cut and paste to the focused line edit;
// the working date, the time and the calculator's result are typed into the focused edit;
// the macro manager plays the macro chosen; Ctrl+digit and Ctrl+Shift+digit paste and
// store the shortcut texts; job commands, shortcut keys and the chooser go to the job
// dispatch. IsEnabled answers the menu's enabling of each command.
//
// Threads: the GUI thread.
#pragma once

#include "Qvt/jobs/export.h"

class CQVTApp;
class JobDispatcher;
class MacroPlayer;

inline constexpr int kCmdOpenApplication = 32771;  // opened by the job dispatch
inline constexpr int kCmdWorkingDate = 32777;
inline constexpr int kCmdTime = 32778;
inline constexpr int kCmdCalculator = 32779;
inline constexpr int kCmdEditCopy = 57634;
inline constexpr int kCmdEditCut = 57635;
inline constexpr int kCmdEditPaste = 57637;
inline constexpr int kCmdEditUndo = 57643;
inline constexpr int kCmdPrintPreview = 57609;
inline constexpr int kCmdMacros = 32786;
inline constexpr int kCmdCancelMacro = 32787;
inline constexpr int kCmdFirstPasteShortcut = 32788;   // Ctrl+0
inline constexpr int kCmdFirstStoreShortcut = 32798;   // Ctrl+Shift+0

// The macro player as the commands see it.
class QVT_JOBS_API MacroPlayer {
 public:
  virtual ~MacroPlayer();
  virtual bool IsRunning() const = 0;
  virtual bool IsPaused() const = 0;
  virtual void Cancel() = 0;
};

class QVT_JOBS_API ApplicationCommands {
 public:
  ApplicationCommands(CQVTApp& app, JobDispatcher& jobs, MacroPlayer& player);

  // Runs the command; false when it is none of these or it is disabled.
  bool OnCommand(int command);
  // Whether the command's menu item is enabled; true for commands these do not know.
  bool IsEnabled(int command) const;

 private:
  void Calculator();
  void Macros();

  CQVTApp& app_;
  JobDispatcher& jobs_;
  MacroPlayer& player_;
};
