// CMorvProgram: the designer program's application object. It starts the data layer and
// the document model the designer's way (no logon, every level, no cache of closed
// masks), offers the document templates the profile value "DocTypes" asks for, makes the
// MDI main frame, opens the files named on the command line, loads the project file and
// shuts the data layer down at the end. Its commands are those that belong to no
// document: open, printer setup, the database update through the Service host, the
// configuration reset, project open and settings, help, the about box and the switches;
// it enables the batch commands by the registered templates. GUI thread "MORVMAIN" only.
#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Morv/core/forms/morv_app_source.h"
#include "Morv/core/morv_app.h"
#include "Morv/program/doc_templates.h"
#include "Morv/program/main_frame.h"
#include "Morv/program/morv_command_line.h"
#include "Morv/program/program_surface.h"
#include "Morv/program/running_scripts.h"
#include "script_editor/recent_files.h"

class OpenApp;
class QAction;
class QMenu;
class QPrinter;

namespace morvprog {

class DesignerTools;
class DocWindow;
class GridWiring;
class LayoutWiring;
class ScriptWiring;
struct BatchImport;
struct PrintDialogs;

// Command ids of the application.
enum Command : int {
  kCmdFileNew = 57600,
  kCmdFileOpen = 57601,
  kCmdFileClose = 57602,
  kCmdFileSave = 57603,
  kCmdFileSaveAs = 57604,
  kCmdPrintSetup = 57606,
  kCmdFilePrint = 57607,
  kCmdFilePrintPreview = 57609,
  kCmdDatabaseUpdate = 57610,
  kCmdExit = 57665,
  kCmdResetConfig = 32840,
  kCmdProjectOpen = 32830,
  kCmdProjectSettings = 32813,
  kCmdMacroOptions = 32797,
  kCmdLabelComments = 32812,
  kCmdDebugImport = 32842,
  kCmdHelpIdGenerate = 32849,
  kCmdHelpIdUpdate = 32872,
  kCmdPrintForms = 32870,
  kCmdExportAppParams = 32860,
  kCmdDurvoDebug = 32848,
  kCmdAbout = 57664,
  kCmdHelpTopics = 57667,
  kCmdHelpIndex = 57671,
};

class CMorvProgram : public MorvUserInterface {
 public:
  explicit CMorvProgram(ProgramSurface& surface);
  ~CMorvProgram() override;

  // args: the command line (morv_command_line.h). False when the main frame
  // cannot be made.
  bool InitInstance(const std::vector<std::string>& args);
  // After the main frame is gone: the chooser, the mask cache and the data layer.
  int ExitInstance();

  CMorvApp& Core() { return core_; }
  CMorvMainFrame* Frame() const { return frame_.get(); }
  ProgramSurface& Surface() const { return surface_; }
  // The format bar, the search in files and the table viewers (designer_tools.h).
  DesignerTools* Tools() const { return tools_.get(); }
  // The file chooser's filter of every registered template.
  QString AllFilesFilter() const { return AllFilters(); }
  // The frame goes (closing its documents) before ExitInstance.
  void DestroyFrame();
  RunningScripts& Scripts() { return scripts_; }
  // Script sources and the script list (made with the frame).
  ScriptWiring& Sources() const { return *sources_; }
  // The grid windows' commands and hooks (made with the frame; their menus once the frame
  // is on the screen, or at the first call).
  GridWiring& Grids() const;
  // The layout windows' commands (made with the frame; their menus and tool bar once the
  // frame is on the screen, or at the first call).
  LayoutWiring& Layouts() const;
  const std::vector<DocTemplate>& Templates() const { return templates_; }
  const std::string& ProgramFolder() const { return programFolder_; }
  const std::string& ProjectFileName() const { return projectFile_; }
  OpenApp* Chooser() const { return chooser_.get(); }
  // The Service host the database update starts (absolute; the one beside this program
  // unless a caller sets another).
  std::string serviceProgram;
  // The help file the help commands read ("MORV.HLP" in the program folder).
  std::string helpFile;
  // Runs once in InitInstance before the main frame lays out its first text (main waits
  // there for the font configuration it loads beside the start).
  std::function<void()> beforeFirstWindow;

  // ---- documents ----
  // Opens the file in the template of its extension; null (the reason shown, other
  // documents untouched) when no template takes it or it cannot be read. Script sources
  // open in their editor frames (Sources()) and answer null as well. A document keeps
  // its full path (a relative one taken from the current folder).
  DocWindow* OpenDocumentFile(const std::string& path);
  DocWindow* NewDocument(DocTemplate kind);
  std::vector<DocWindow*> Documents() const;
  DocWindow* ActiveDocument() const;
  // Save; a document without a file asks for one. False when nothing was stored.
  bool SaveDocument(DocWindow& window);
  bool SaveDocumentAs(DocWindow& window);
  // Closes the window; a modified document asks first unless ask is false.
  bool CloseDocument(DocWindow& window, bool ask = true);

  // ---- commands ----
  bool OnCommand(int id);
  // The menus' state: enabled and check marks (the switches), refreshed from here.
  bool IsEnabled(int id) const;
  bool IsChecked(int id) const;
  void UpdateCommandUI();
  // The position panes follow the active window; empty without one.
  void ShowPositionPanes();
  QAction* Action(int id) const;
  const RecentFiles& Recent() const { return recent_; }

  void OnFileOpen();
  // The printer setup; on OK the design canvases take the chosen printer's page.
  void OnFilePrintSetup();
  void OnDatabaseUpdate();
  void OnResetConfiguration();
  void OnProjectOpen();
  void OnProjectSettings();
  void OnAppAbout();
  void OnLabelComments();
  void OnMacroOptions();
  // A command of "Batch Import" (batch_import.cpp).
  void OnBatchImport(const BatchImport& import);
  // A command of "Batch Generierung" (batch_generate.cpp).
  void BatchGenerate(DocTemplate kind);
  // One DURVO source of a batch compiled into its program; false when the project's
  // question was answered No.
  bool CompileSourceFile(const std::string& path);
  // The help call: 1 context (data the context number), 11 finder; others nothing.
  void WinHelp(unsigned data, int command);
  void LoadProject(const std::string& path);

  bool printForms = false;
  bool helpIdGenerate = false;
  bool helpIdUpdate = false;
  bool debugImport = false;

  // MorvUserInterface.
  bool AskYesNo(const CString& text) override { return surface_.AskYesNo(text); }
  void ShowError(const CString& text) override { surface_.ShowError(text); }
  void ShowErrorList(const std::string& errorFile) override;
  void SetWindowTitle(const CString& title) override;

 private:
  void BuildMenus();
  QAction* AddCommand(QMenu* menu, int id, const QString& text, bool checkable = false);
  // Makes the grid and layout windows' menus and the design tool bar, once.
  void AttachDocumentWirings() const;
  void UpdateProjectPane();
  // Remembers a document in the recent-file list and its menu.
  void Remember(const std::string& path);
  QString AllFilters() const;
  // Shows a new document's window; a design canvas lays its page out for the chosen printer.
  DocWindow* Show(std::unique_ptr<DocWindow> window);

  ProgramSurface& surface_;
  CMorvApp core_;
  // Documents reach their applications the designer's way while the program runs.
  MorvApplicationSource applications_;
  RunningScripts scripts_;
  // Outlives the frame, whose end reports reach its script list.
  std::unique_ptr<ScriptWiring> sources_;
  // Outlives the frame, whose window activations reach its menu.
  std::unique_ptr<GridWiring> grids_;
  std::unique_ptr<LayoutWiring> layouts_;
  // The grid and layout wirings' menus are made (AttachDocumentWirings).
  mutable bool documentWiringsAttached_ = false;
  std::unique_ptr<CMorvMainFrame> frame_;
  // Goes before the frame: its dialog and format bar live in the frame.
  std::unique_ptr<DesignerTools> tools_;
  std::unique_ptr<OpenApp> chooser_;
  std::vector<DocTemplate> templates_;
  // The printer of the printer setup; null until one was chosen (the default printer).
  std::unique_ptr<QPrinter> printer_;
  // "&Drucken..." and "Seitenansicht" of the active form or mask, on that printer.
  void PrintActiveLayout(bool preview);
  // The printing module, loaded at the first print command; null, with the reason shown,
  // when it cannot be loaded.
  const PrintDialogs* PrintModule();
  std::map<int, QAction*> actions_;
  RecentFiles recent_;
  // While a batch runs, the recent-file list is written once at its end, not for each
  // of its documents (every write rewrites and syncs the profile).
  int recentSaveHeld_ = 0;
  std::string programFolder_;
  // The closed tables' cache of the process before the designer turned it off: given
  // back when the designer ends, for a program that runs on in the same process.
  std::int32_t tableCacheBefore_ = 0;
  std::string projectFile_;
};

// The designer's run, shared by main and the tests: InitInstance with args (and
// beforeFirstWindow as the program's), run (main runs the event loop), the frame closed,
// ExitInstance. The exit code of run, or 1 when the start failed.
int RunDesigner(const std::vector<std::string>& args, ProgramSurface& surface,
                const std::function<int(CMorvProgram&)>& run, std::function<void()> beforeFirstWindow = {});

}  // namespace morvprog
