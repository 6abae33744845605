// CMainFrame: the workbench's MDI main window. It holds the open documents (compiled
// programs in consoles, sources in editors), the menu commands, and the call-back service
// of the process's main window: the tasks of other threads (GuiTaskRunner) run on the GUI
// thread, and an error raised there is thrown again in the caller; every call-back code
// answers its argument, and the fatal end is left to the fatal exit itself.
//
// Threads: GUI thread, except Call.
#pragma once

#include <QMainWindow>
#include <QPrinter>
#include <memory>
#include <string>
#include <vector>

#include "Dvw/dvw_doc.h"
#include "Qvtappl/ui/callback_frame.h"
#include "script_editor/dv_doc.h"
#include "script_editor/recent_files.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class CReplaceDialog;

namespace morvui {
class CDVView;
}

// Command ids of the menus.
inline constexpr int kCmdRunMacro = 32771;
inline constexpr int kCmdCompile = 32772;
inline constexpr int kCmdStartDebug = 32773;
inline constexpr int kCmdStopDebug = 32774;
inline constexpr int kCmdHtmlHelp = 32775;
inline constexpr int kCmdFileNew = 57600;
inline constexpr int kCmdFileOpen = 57601;
inline constexpr int kCmdFileClose = 57602;
inline constexpr int kCmdFileSave = 57603;
inline constexpr int kCmdFileSaveAs = 57604;
inline constexpr int kCmdPrintSetup = 57606;
inline constexpr int kCmdFilePrint = 57607;
inline constexpr int kCmdFilePrintPreview = 57609;
inline constexpr int kCmdRecentFile1 = 57616;  // and the three after it
inline constexpr int kCmdExit = 57665;
inline constexpr int kCmdEditCopy = 57634;
inline constexpr int kCmdEditCut = 57635;
inline constexpr int kCmdEditFind = 57636;
inline constexpr int kCmdEditPaste = 57637;
inline constexpr int kCmdEditRepeat = 57640;
inline constexpr int kCmdEditReplace = 57641;
inline constexpr int kCmdEditUndo = 57643;

// The workbench's profile: its recent-file list in a section of its own.
inline constexpr char kDvwProfileKey[] = "Q.V.T.-Software";
inline constexpr char kDvwRecentSection[] = "DVW Recent File List";

class CMainFrame : public QMainWindow, public CallBackFrame, public DvwDocumentHost, public morvui::DvEditorHost {
 public:
  CMainFrame();
  ~CMainFrame() override;

  void SetStartedWithArguments(bool started) { started_with_arguments_ = started; }

  // Opens a ".dx" program in a console or a ".dv"/".dvh" source in an editor; null when
  // the file could not be read.
  QMdiSubWindow* OpenDocument(const std::string& path);
  // A new empty source.
  QMdiSubWindow* OnFileNew();
  // Sends a menu command to the active window.
  void OnCommand(int id);
  bool IsCommandEnabled(int id) const;
  // A compiled-program document for automation (no window).
  CDVWDoc& NewAutomationDocument();

  QMdiArea& Area() const { return *area_; }
  // The program document of the active console, or null.
  CDVWDoc* ActiveProgram() const;
  morvui::CDVDoc* ActiveSource() const;
  // The active source editor, or null.
  morvui::CDVView* ActiveEditor() const;
  // "Suchen + Ersetzen", once it has been opened.
  CReplaceDialog* ReplaceDialog() const { return replace_; }
  const morvprog::RecentFiles& Recent() const { return recent_; }

  // DvwDocumentHost
  bool StartedWithArguments() const override { return started_with_arguments_; }
  CallMeBack* MainCallBack() override { return this; }
  CDVWView* CreateConsoleFrame(CDVWDoc& document) override;
  bool ShowMainWindow() override;
  // morvui::DvEditorHost
  morvui::CDVView* CreateFrame(morvui::CDVDoc& document) override;
  std::string AskSavePath(morvui::CDVDoc& document) override;

  QWidget* Widget() override { return this; }
  // The workbench does not end the process here: the fatal exit goes on to end it.
  void EndFatally() override {}

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateMenus();
  void UpdateCommands();
  void ForgetProgramWithoutViews();
  // "&Drucken..." and "Seitenansicht": the active source's text on the printer chosen.
  void PrintSource();
  void PreviewSource();
  // Puts the path at the head of the recent-file list and stores the list.
  void Remember(const std::string& path);

  QMdiArea* area_;
  bool started_with_arguments_ = false;
  std::vector<std::unique_ptr<CDVWDoc>> programs_;
  std::vector<std::pair<int, QAction*>> actions_;
  morvprog::RecentFiles recent_{kDvwRecentSection};
  QPrinter printer_;
  std::vector<QMetaObject::Connection> console_watches_;
  CReplaceDialog* replace_ = nullptr;  // owned by the frame as its child
};
