// The grid windows (application, booking, output and update rules) inside the designer:
// the menu "&Dokument" carries the commands of the active grid window's kind (the document
// sheet, new groups in rules, editing switched-off rows, the text extension of an
// application, the data type adjustment, the test generation, the registration, a new
// application for the document and the import of previous-generation files), and every
// view of a grid window asks its sheets and file dialogs through the program's surface,
// opens the windows of further record types in its own window and offers the
// application's tables to the field chooser. GUI thread only.
#pragma once

#include <map>
#include <vector>

#include "Morv/ui/design_dialogs.h"

class QAction;
class QMenu;
class CMorvTblDoc;

namespace morvui {
class CMorvDBView;
class CMorvTblView;
}  // namespace morvui

namespace morvprog {

class CMorvProgram;
class GridWindow;

// Command ids of the grid windows.
enum GridCommand : int {
  kCmdTestGenerate = 32798,
  kCmdDocumentSheet = 32799,
  kCmdAdjustDataTypes = 32838,
  kCmdImportDescriptor = 32777,
  kCmdImportBookingRule = 32822,
  kCmdImportOutputRule = 32824,
  kCmdImportUpdateRule = 32827,
  kCmdNewGroup = 32771,
  kCmdEditSwitchedOff = 32862,
  kCmdTextExtension = 32846,
  kCmdRegister = 32775,
  kCmdReassignApplication = 32881,
  kCmdExportText = 32883,
  kCmdImportText = 32884,
  kCmdCompareWithFile = 32888,
  kCmdExportRows = 32815,
  kCmdImportRows = 32816,
};

// The rows' commands of the active grid view, in "&Bearbeiten", "E&infügen" and "&Ansicht".
enum GridViewCommand : int {
  kCmdCutRows = 57635,
  kCmdCopyRows = 57634,
  kCmdPasteRows = 57637,
  kCmdDeleteRows = 32790,
  kCmdRowCondition = 32873,
  kCmdRowProperties = 32795,
  kCmdNewDataRow = 32804,
  kCmdGridTextMode = 32787,
  kCmdGridSelectMode = 32788,
};

class GridWiring {
 public:
  explicit GridWiring(CMorvProgram& program);
  ~GridWiring();

  // The menu in the frame's menu bar; after the frame and its menus are made.
  void Attach();
  // Connects the window's views to the program; once per window, when it is shown.
  void Connect(GridWindow& window);

  // True for the commands above.
  static bool IsGridCommand(int id);
  // Runs the command on the active grid window's current view; false when no grid window
  // is active, its kind has no such command, or the command was cancelled or refused.
  bool Run(int id);
  // The active grid window's kind has the command and it may run now (new groups not in
  // text mode, the text extension only without key paths, registration of booking rules
  // never).
  bool IsEnabled(int id) const;
  QAction* Action(int id) const;
  QMenu* Menu() const { return menu_; }

  // The active grid window, null when another kind of window (or none) is active.
  GridWindow* ActiveWindow() const;
  // The view of the active grid window that holds the focus, else its first view.
  morvui::CMorvTblView* ActiveView() const;

  // The tables of the document's application with the fields of their current record
  // type, for the field chooser; none when the document has no application.
  static std::vector<morvui::FieldTable> ApplicationTables(CMorvTblDoc& doc);

 private:
  void ConnectView(GridWindow& window, morvui::CMorvTblView& view);
  // A view for the application's next-window record type in window, unless one shows it.
  bool AddRecordTypeView(GridWindow& window, morvui::CMorvDBView& asking);
  void UpdateMenu();
  // The commands every grid document has alike: editing switched-off rows, registration
  // and a new application.
  bool RunDocumentCommand(morvui::CMorvTblView& view, int id);
  // The text export and import, the comparison with a file and the row files.
  bool RunFileCommand(morvui::CMorvTblView& view, int id);
  // The rows' commands of the view.
  bool RunViewCommand(morvui::CMorvTblView& view, int id);
  static bool ViewCommandAllowed(morvui::CMorvTblView& view, int id);

  CMorvProgram& program_;
  QMenu* menu_ = nullptr;
  std::vector<QMenu*> viewMenus_;
  std::map<int, QAction*> actions_;
};

}  // namespace morvprog
