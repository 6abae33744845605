// The grid windows' commands and hooks in the designer. The menu follows the active MDI
// window: it shows while a grid window is active and lists only what that kind offers
// (an update rule has no data type adjustment, so its test generation runs the generator
// alone).
#include "Morv/program/grid_wiring.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include "Morv/core/appdoc/morv_db_doc.h"
#include "Morv/core/rules/morv_bu_doc.h"
#include "Morv/core/rules/morv_up_doc.h"
#include "Morv/program/doc_window.h"
#include "Morv/program/field_tables.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/program_text.h"
#include "Morv/ui/grid/morv_bu_view.h"
#include "Morv/ui/grid/morv_db_view.h"
#include "Morv/ui/grid/morv_up_view.h"
#include "Qvtappl/docs/data_doc.h"
#include "Qvtappl/ui/grid/qvt_grid.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/files/native_path.h"

namespace morvprog {
namespace {

// Builds the menus of the grid windows and runs their commands. Two tables give Attach the
// entries; each triggered action calls Run, which finds the active view again, checks that its
// kind has the command and that it may run now, and hands it to a handler for rows, files, the
// document or the view's kind. UpdateMenu applies the same checks to show, enable and tick the
// entries, so menu and execution agree. Connect and ConnectView fill the views' callbacks with the
// program's dialogs. Attach needs the frame and its "&Fenster" menu to exist already.
struct GridCommandEntry {
  int id;
  const char* text;  // UTF-8
};

// The order here is the order in "&Dokument". An id listed here also needs a case in Offers and in
// one of the handlers behind Run; without the first its entry stays hidden, without the second Run
// returns false.
constexpr GridCommandEntry kGridCommandsUtf8[] = {
    {kCmdDocumentSheet, "Eigenschaften"},
    {kCmdNewGroup, "Neue Gruppe"},
    {kCmdEditSwitchedOff, "Abgeschaltete \u00e4nderbar"},
    {kCmdTextExtension, "Texterweiterung"},
    {kCmdAdjustDataTypes, "Datentypenabgleich"},
    {kCmdTestGenerate, "Testgenerierung"},
    {kCmdRegister, "Registrieren"},
    {kCmdReassignApplication, "Anwendung neu zuordnen"},
    {kCmdImportDescriptor, "DBD Dateien"},
    {kCmdImportBookingRule, "BU Dateien"},
    {kCmdImportOutputRule, "PS Dateien"},
    {kCmdImportUpdateRule, "UP Dateien"},
    {kCmdExportText, "Als Textdatei speichern"},
    {kCmdImportText, "Aus Textdatei laden"},
    {kCmdCompareWithFile, "Vergleichen mit..."},
    {kCmdExportRows, "E&xport"},
    {kCmdImportRows, "Externe Objekte"},
};

// An entry of the rows' menus. Unlike the document commands these name their menu, because they
// are spread over several.
struct GridViewEntry {
  int id;
  const char* text;  // UTF-8
  // Both the menu's title and the key by which Attach groups the entries, so entries of one menu
  // must spell it identically, the mnemonic sign included.
  const char* menu;
  bool checkable;
};

// Menus are made in the order in which their titles first appear here, which gives "&Bearbeiten",
// "E&infügen", "&Ansicht" from left to right. These ids skip Offers: every kind of grid view has
// them, and ViewCommandAllowed alone decides.
constexpr GridViewEntry kGridViewCommandsUtf8[] = {
    {kCmdCutRows, "&Ausschneiden", "&Bearbeiten", false},
    {kCmdCopyRows, "&Kopieren", "&Bearbeiten", false},
    {kCmdPasteRows, "E&inf\u00fcgen", "&Bearbeiten", false},
    {kCmdDeleteRows, "&L\u00f6schen", "&Bearbeiten", false},
    {kCmdRowCondition, "Bedingung setzen", "&Bearbeiten", false},
    {kCmdRowProperties, "&Eigenschaften", "&Bearbeiten", false},
    {kCmdNewDataRow, "Datenfeld", "E&inf\u00fcgen", false},
    {kCmdGridSelectMode, "Auswahlmodus", "&Ansicht", true},
    {kCmdGridTextMode, "Textmodus", "&Ansicht", true},
};

// The row files' filter of the view's kind for the file dialogs.
QString RowFilesFilter(const morvui::CMorvTblView& view) {
  // The view's extension comes without a dot: "abc" would give "Morv Exportdateien (*.abc)".
  return QString::fromUtf8("Morv Exportdateien (*.%1)").arg(QString::fromStdString(view.RowFileExtension()));
}

// Separates the two tables. Callers must ask this before Offers, which answers false for the ids
// of the rows' table.
bool IsViewCommand(int id) {
  for (const GridViewEntry& entry : kGridViewCommandsUtf8)
    if (entry.id == id) return true;
  return false;
}

// These three casts tell the document kinds apart. Each gives null for the other kinds, so callers
// either test the result or rely on Offers having settled the kind before.
CMorvDBDoc* ApplicationOf(morvui::CMorvTblView& view) { return dynamic_cast<CMorvDBDoc*>(&view.Document()); }
CMorvBUDoc* RuleOf(morvui::CMorvTblView& view) { return dynamic_cast<CMorvBUDoc*>(&view.Document()); }
CMorvUPDoc* UpdateOf(morvui::CMorvTblView& view) { return dynamic_cast<CMorvUPDoc*>(&view.Document()); }

// Which commands a view of that kind has.
bool Offers(morvui::CMorvTblView& view, int id) {
  // The kind is read from the view's class here, while Allowed and the document commands read it
  // from the document's class. A new kind of grid window has to be added in both places.
  const bool application = dynamic_cast<morvui::CMorvDBView*>(&view) != nullptr;
  const bool rule = dynamic_cast<morvui::CMorvBUView*>(&view) != nullptr;
  const bool update = dynamic_cast<morvui::CMorvUPView*>(&view) != nullptr;
  switch (id) {
    case kCmdDocumentSheet:
    case kCmdTestGenerate:
    case kCmdEditSwitchedOff:
    case kCmdRegister:
    case kCmdReassignApplication:
    case kCmdExportText:
    case kCmdImportText:
    case kCmdCompareWithFile:
    case kCmdExportRows:
    case kCmdImportRows: return application || rule || update;
    // Groups exist in rules only, so an application's view does not list the entry.
    case kCmdNewGroup: return rule || update;
    case kCmdTextExtension: return application;
    case kCmdAdjustDataTypes: return application || rule;
    case kCmdImportDescriptor: return application;
    case kCmdImportBookingRule:
    case kCmdImportOutputRule: return rule;
    case kCmdImportUpdateRule: return update;
    // An unknown id is not offered, which makes Run refuse it and UpdateMenu hide it.
    default: return false;
  }
}

// Whether an offered command may run now.
bool Allowed(morvui::CMorvTblView& view, int id) {
  switch (id) {
    // A group goes between rows, so not while a cell is edited in place.
    case kCmdNewGroup: return view.Grid()->GetMode() != kGridEdit;
    // The text extension's records are placed by the key paths' layout: only without any.
    case kCmdTextExtension: return ApplicationOf(view) != nullptr && ApplicationOf(view)->Windows().CanEditTextExtension();
    // Of the booking and output rules only output rules are registered.
    case kCmdRegister: return RuleOf(view) == nullptr || RuleOf(view)->CanRegister();
    // The remaining commands have no condition of their own; callers combine this answer with
    // Offers, so true here does not mean that the view has the command.
    default: return true;
  }
}

// Reads the state behind the tick of "Abgeschaltete änderbar". It has to follow the same document
// kinds as the toggle in RunDocumentCommand, or the tick would show something other than what the
// command switches.
bool EditsSwitchedOff(morvui::CMorvTblView& view) {
  if (CMorvDBDoc* application = ApplicationOf(view)) return application->Windows().EditSwitchedOff();
  if (CMorvBUDoc* rule = RuleOf(view)) return rule->EditSwitchedOff();
  if (CMorvUPDoc* update = UpdateOf(view)) return update->EditSwitchedOff();
  return false;
}

// The folder previous-generation files are converted from: the installation's "Convert".
QString ConvertFolder() {
  // "Convert" is appended without a separator, so the main path has to end with one. If the path
  // cannot be converted, the result is empty and the file dialog gets no start folder.
  std::string folder;
  if (!platform::NativePath(std::string(QVTMainPath().GetData()) + "Convert", &folder).ok()) folder.clear();
  return QString::fromStdString(folder);
}

}  // namespace

GridWiring::GridWiring(CMorvProgram& program) : program_(program) {}

GridWiring::~GridWiring() = default;

// Looks in the document commands only: 32799 gives true, while a row command such as 57634 gives
// false although Run accepts it too.
bool GridWiring::IsGridCommand(int id) {
  for (const GridCommandEntry& entry : kGridCommandsUtf8)
    if (entry.id == id) return true;
  return false;
}

void GridWiring::Attach() {
  CMorvMainFrame& frame = *program_.Frame();
  QMenuBar* bar = frame.menuBar();
  // Before "Fenster" and "?", as the other document menus stand.
  QAction* before = nullptr;
  // If no menu has that title, before stays null and Qt appends the new menus at the end of the
  // bar.
  for (QAction* entry : bar->actions())
    if (entry->text() == "&Fenster") before = entry;
  menu_ = new QMenu("&Dokument", bar);
  menu_->setObjectName("GridMenu");
  for (const GridCommandEntry& entry : kGridCommandsUtf8) {
    QAction* action = menu_->addAction(QString::fromUtf8(entry.text));
    action->setObjectName(QString("cmd%1").arg(entry.id));
    // This is the one document command with an on/off state; the others are plain entries.
    action->setCheckable(entry.id == kCmdEditSwitchedOff);
    // The id is copied for the lambda, since the loop's entry is gone from scope when the action
    // is triggered. The frame as context object ends the connection when the frame is destroyed.
    const int id = entry.id;
    QObject::connect(action, &QAction::triggered, &frame, [this, id] { Run(id); });
    actions_[id] = action;
  }
  bar->insertMenu(before, menu_);
  // The rows' menus stand before "&Dokument", as in the layout windows.
  std::map<std::string, QMenu*> rowMenus;
  for (const GridViewEntry& entry : kGridViewCommandsUtf8) {
    // A reference into the map, so assigning the new menu below also stores it for the next entry
    // with the same title.
    QMenu*& menu = rowMenus[entry.menu];
    if (menu == nullptr) {
      menu = new QMenu(QString::fromUtf8(entry.menu), bar);
      // The number is taken before the menu is added, so the names run GridRowMenu0, GridRowMenu1,
      // GridRowMenu2.
      menu->setObjectName(QString("GridRowMenu%1").arg(viewMenus_.size()));
      bar->insertMenu(menu_->menuAction(), menu);
      viewMenus_.push_back(menu);
      QObject::connect(menu, &QMenu::aboutToShow, &frame, [this] { UpdateMenu(); });
    }
    QAction* action = menu->addAction(QString::fromUtf8(entry.text));
    action->setObjectName(QString("cmd%1").arg(entry.id));
    action->setCheckable(entry.checkable);
    const int id = entry.id;
    // Qt flips a checkable action before it emits triggered. Refreshing after Run puts the tick
    // back to the view's real mode, for example when "Textmodus" is chosen while text mode is
    // already on.
    QObject::connect(action, &QAction::triggered, &frame, [this, id] {
      Run(id);
      UpdateMenu();
    });
    actions_[id] = action;
  }
  // Activation decides which kind's entries show. The aboutToShow connections are needed besides,
  // because selection, clipboard and edit mode change without a window being activated.
  QObject::connect(&frame.Area(), &QMdiArea::subWindowActivated, &frame, [this] { UpdateMenu(); });
  QObject::connect(menu_, &QMenu::aboutToShow, &frame, [this] { UpdateMenu(); });
  UpdateMenu();
}

QAction* GridWiring::Action(int id) const {
  const auto found = actions_.find(id);
  return found == actions_.end() ? nullptr : found->second;
}

// Null before the frame exists, without an active subwindow, and when the active one holds another
// kind of widget; the cast makes that last distinction.
GridWindow* GridWiring::ActiveWindow() const {
  if (program_.Frame() == nullptr) return nullptr;
  QMdiSubWindow* active = program_.Frame()->Area().activeSubWindow();
  return active == nullptr ? nullptr : dynamic_cast<GridWindow*>(active->widget());
}

// A grid window can hold several views, one for each record type shown. The focus may sit in a
// child of the view, such as an open cell editor, hence the test for ancestors. With the focus
// elsewhere the first view is used.
morvui::CMorvTblView* GridWiring::ActiveView() const {
  GridWindow* window = ActiveWindow();
  if (window == nullptr || window->Views().empty()) return nullptr;
  if (QWidget* focus = QApplication::focusWidget(); focus != nullptr)
    for (morvui::CMorvTblView* view : window->Views())
      if (view == focus || view->isAncestorOf(focus)) return view;
  return window->Views().front();
}

// Makes the same checks as Run in the same order, without running anything.
bool GridWiring::IsEnabled(int id) const {
  morvui::CMorvTblView* view = ActiveView();
  if (view == nullptr) return false;
  if (IsViewCommand(id)) return ViewCommandAllowed(*view, id);
  return Offers(*view, id) && Allowed(*view, id);
}

// The conditions of the row commands. Modes and new rows have none, except that text mode needs a
// grid with at least one item.
bool GridWiring::ViewCommandAllowed(morvui::CMorvTblView& view, int id) {
  switch (id) {
    case kCmdCutRows:
    case kCmdCopyRows:
    case kCmdRowCondition: return view.HasSelectedRows();
    case kCmdPasteRows: return view.CanPaste();
    case kCmdDeleteRows: return view.CanDelete();
    case kCmdRowProperties: return view.CanOpenProperties();
    case kCmdGridTextMode: return view.Grid() != nullptr && view.Grid()->GetItemCount() > 0;
    default: return true;
  }
}

void GridWiring::UpdateMenu() {
  // Connect refreshes too and may be called before Attach has made the menu.
  if (menu_ == nullptr) return;
  // The menus follow the window and their entries follow the view: a grid window without views
  // keeps its menu titles, but each entry below is hidden.
  menu_->menuAction()->setVisible(ActiveWindow() != nullptr);
  for (QMenu* menu : viewMenus_) menu->menuAction()->setVisible(ActiveWindow() != nullptr);
  morvui::CMorvTblView* view = ActiveView();
  for (const auto& [id, action] : actions_) {
    if (IsViewCommand(id)) {
      action->setVisible(view != nullptr);
      action->setEnabled(view != nullptr && ViewCommandAllowed(*view, id));
      continue;
    }
    action->setVisible(view != nullptr && Offers(*view, id));
    action->setEnabled(view != nullptr && Offers(*view, id) && Allowed(*view, id));
  }
  if (view != nullptr) {
    // The two mode entries are ticked from one state, so exactly one of them is on. setChecked
    // does not emit triggered, so this cannot start Run again.
    if (QAction* text = Action(kCmdGridTextMode); text != nullptr) text->setChecked(view->InTextMode());
    if (QAction* select = Action(kCmdGridSelectMode); select != nullptr) select->setChecked(!view->InTextMode());
  }
  if (QAction* editable = Action(kCmdEditSwitchedOff); editable != nullptr)
    editable->setChecked(view != nullptr && EditsSwitchedOff(*view));
}

// Checks again what the menu has shown, since the state may have changed since the last refresh
// and callers other than the menu can pass any id. The commands shared by the kinds leave early;
// what remains is split by the view's class.
bool GridWiring::Run(int id) {
  morvui::CMorvTblView* view = ActiveView();
  // A row command is finished here even when it is refused; it must not fall through to the kind
  // checks.
  if (view != nullptr && IsViewCommand(id)) return ViewCommandAllowed(*view, id) && RunViewCommand(*view, id);
  if (view == nullptr || !Offers(*view, id) || !Allowed(*view, id)) return false;
  if (id == kCmdRegister || id == kCmdReassignApplication || id == kCmdEditSwitchedOff)
    return RunDocumentCommand(*view, id);
  if (id == kCmdExportText || id == kCmdImportText || id == kCmdCompareWithFile || id == kCmdExportRows ||
      id == kCmdImportRows)
    return RunFileCommand(*view, id);
  if (auto* application = dynamic_cast<morvui::CMorvDBView*>(view); application != nullptr) {
    switch (id) {
      case kCmdDocumentSheet: return application->OpenDocumentSheet();
      // An empty result text counts as success, just as a result of 0 does for the test
      // generation.
      case kCmdAdjustDataTypes: return application->AdjustDataTypes().empty();
      case kCmdTestGenerate: return application->TestGenerate() == 0;
      case kCmdImportDescriptor: return application->ImportDescriptorCommand();
      case kCmdTextExtension: {
        GridWindow* window = ActiveWindow();
        // The cell edit ends before the extension starts. The document pointer below needs no
        // test, because Allowed has already required an application document for this command.
        application->EndCellEdit();
        ApplicationOf(*application)->Windows().EditTextExtension(
            [this, window, application] { return AddRecordTypeView(*window, *application); });
        return true;
      }
      default: return false;
    }
  }
  if (auto* rule = dynamic_cast<morvui::CMorvBUView*>(view); rule != nullptr) {
    switch (id) {
      case kCmdDocumentSheet: return rule->OpenDocumentSheet();
      case kCmdAdjustDataTypes: return rule->AdjustDataTypes().empty();
      case kCmdTestGenerate: return rule->TestGenerate() == 0;
      // The flag tells the view which rule files to ask for: false for booking rules, true for
      // output rules.
      case kCmdImportBookingRule: return rule->ImportRuleFileCommand(false);
      case kCmdImportOutputRule: return rule->ImportRuleFileCommand(true);
      case kCmdNewGroup: rule->NewGroupCommand(); return true;
      default: return false;
    }
  }
  if (auto* update = dynamic_cast<morvui::CMorvUPView*>(view); update != nullptr) {
    switch (id) {
      case kCmdDocumentSheet: return update->OpenDocumentSheet();
      case kCmdTestGenerate:
        // The generator is called on the document directly, so the open cell edit has to be ended
        // here first.
        update->EndCellEdit();
        return update->Document().Generate() == 0;
      case kCmdImportUpdateRule: return update->ImportRuleFileCommand();
      case kCmdNewGroup: update->NewGroupCommand(); return true;
      default: return false;
    }
  }
  return false;
}

// Relies on Run having asked ViewCommandAllowed. Commands whose view method reports no outcome
// return true once they have been started.
bool GridWiring::RunViewCommand(morvui::CMorvTblView& view, int id) {
  switch (id) {
    case kCmdCutRows: return view.Cut();
    case kCmdCopyRows: return view.Copy();
    case kCmdPasteRows: return view.Paste();
    case kCmdDeleteRows: view.DeleteRows(); return true;
    case kCmdRowCondition: view.ConditionCommand(); return true;
    case kCmdRowProperties: return view.OpenSelectedProperties();
    case kCmdNewDataRow:
      view.EndCellEdit();
      view.NewDataRowCommand();
      return true;
    case kCmdGridTextMode: view.SetTextMode(); return true;
    case kCmdGridSelectMode:
      view.EndCellEdit();
      view.SetSelectionMode();
      return true;
    default: return false;
  }
}

bool GridWiring::RunFileCommand(morvui::CMorvTblView& view, int id) {
  // Export, import and comparison all work on the document, so a cell still being edited is closed
  // before any of them starts. A cancelled file dialog returns an empty path, which ends the
  // command with false.
  view.EndCellEdit();
  CMorvTblDoc& doc = view.Document();
  ProgramSurface& surface = program_.Surface();
  const QString textFilter = QString::fromUtf8("Morv Exportdateien (*.txt)");
  switch (id) {
    case kCmdExportText: {
      const std::string path = surface.AskSaveFile(QString(), textFilter);
      return !path.empty() && doc.ExportText(path);
    }
    case kCmdImportText: {
      const std::string path = surface.AskOpenFile(QString::fromUtf8("Aus Textdatei laden"), QString(), textFilter);
      if (path.empty()) return false;
      doc.ImportText(path);
      return true;
    }
    case kCmdCompareWithFile: {
      const std::string path = surface.AskOpenFile(QString::fromUtf8("Vergleichen mit"), QString(), program_.AllFilesFilter());
      // Comparing a document with its own file is refused. The paths are compared as text.
      if (path.empty() || path == doc.PathName()) return false;
      // The other document opens in a window of its own and carries the marks.
      auto* other = dynamic_cast<GridWindow*>(program_.OpenDocumentFile(path));
      // A file that does not open as a grid window passes null to the document, and the command
      // then reports false.
      doc.CompareWithFile(other != nullptr ? &other->Document() : nullptr);
      return other != nullptr;
    }
    case kCmdExportRows: {
      const std::string path = surface.AskSaveFile(QString(), RowFilesFilter(view));
      return !path.empty() && view.ExportRows(path);
    }
    case kCmdImportRows: {
      const std::string path = surface.AskOpenFile(QString::fromUtf8("Externe Objekte"), QString(),
                                                   RowFilesFilter(view));
      return !path.empty() && view.ImportRows(path);
    }
    default: return false;
  }
}

bool GridWiring::RunDocumentCommand(morvui::CMorvTblView& view, int id) {
  view.EndCellEdit();
  CMorvTblDoc& doc = view.Document();
  if (id == kCmdEditSwitchedOff) {
    if (CMorvDBDoc* application = ApplicationOf(view)) {
      // An application keeps this flag with its windows, so it is inverted here and the conditions
      // and views are brought up to date in that order. The rule documents have a toggle of their
      // own.
      application->Windows().SetEditSwitchedOff(!application->Windows().EditSwitchedOff());
      application->ApplyIfDefs();
      application->UpdateAllViews();
    } else if (CMorvBUDoc* rule = RuleOf(view)) {
      rule->ToggleEditSwitchedOff();
    } else if (CMorvUPDoc* update = UpdateOf(view)) {
      update->ToggleEditSwitchedOff();
    }
    // The tick must follow the new state at once, also when Run was not called from the menu.
    UpdateMenu();
    return true;
  }
  if (id == kCmdRegister) {
    if (CMorvDBDoc* application = ApplicationOf(view)) application->RegisterDocument();
    else if (CMorvBUDoc* rule = RuleOf(view)) rule->RegisterDocument();
    else if (CMorvUPDoc* update = UpdateOf(view)) update->RegisterDocument();
    return true;
  }
  // A new application: the one the document made is forgotten and the document's short
  // name names the next; one that cannot be opened is reported.
  auto* data = dynamic_cast<QVTDataDoc*>(&doc);
  if (data == nullptr) return false;
  if (CMorvDBDoc* application = ApplicationOf(view)) {
    application->ReassignApplication();
  } else {
    // The old application has to be cleared before GetApplication is called. The return value is
    // not needed, because the check below asks for the bound application in both branches.
    data->ClearApplication();
    data->GetApplication();
  }
  if (data->GetBoundApplication() != nullptr) return true;
  const CString reason = data->GetLastErrorText().substr(1);  // after its leading blank
  // Without a reason from the document the user gets a general message that no application is
  // assigned.
  program_.Surface().ShowError(reason.empty() ? Text1252("Der Datei ist keine Anwendung zugewiesen !") : reason);
  return false;
}

// Handles the views the window has now. Views added later are connected by AddRecordTypeView.
void GridWiring::Connect(GridWindow& window) {
  for (morvui::CMorvTblView* view : window.Views()) ConnectView(window, *view);
  UpdateMenu();
}

// Fills the view's callbacks, so that the view needs no knowledge of the program. The lambdas hold
// references to the surface, the view, the window and the document, so these must live as long as
// the callbacks can be called.
void GridWiring::ConnectView(GridWindow& window, morvui::CMorvTblView& view) {
  ProgramSurface& surface = program_.Surface();
  view.runSheet = [&surface](QDialog& sheet) { return surface.RunDialog(sheet); };
  view.askConvertPath = [&surface](const QString& filter) {
    return surface.AskOpenFile(QStringLiteral("\u00d6ffnen"), ConvertFolder(), filter);
  };
  view.showError = [&surface](const QString& text) { surface.ShowError(ToText(text)); };
  view.showMessage = [&surface](const QString& text) { surface.ShowWarning(ToText(text)); };
  // The text is written only after the dialog is accepted; on false the caller's text is
  // unchanged.
  view.askCondition = [&surface, &view](CString& text) {
    morvui::CSetIfDefDlg dialog(&view);
    if (!surface.RunDialog(dialog)) return false;
    text = dialog.Value();
    return true;
  };
  view.askExportPath = [&surface, &view] { return surface.AskSaveFile(QString(), RowFilesFilter(view)); };
  view.askImportPath = [&surface, &view] {
    return surface.AskOpenFile(QString::fromUtf8("Externe Objekte"), QString(), RowFilesFilter(view));
  };
  if (auto* application = dynamic_cast<morvui::CMorvDBView*>(&view); application != nullptr) {
    application->createRecordTypeWindow = [this, &window, application] {
      return AddRecordTypeView(window, *application);
    };
  }
  if (auto* rule = dynamic_cast<morvui::CMorvBUView*>(&view); rule != nullptr) {
    CMorvTblDoc& doc = rule->Document();
    // The tables are fetched at each call and not stored, so a newly assigned application shows up
    // the next time the chooser asks.
    rule->fieldTables = [&doc] { return ApplicationTables(doc); };
  }
}

bool GridWiring::AddRecordTypeView(GridWindow& window, morvui::CMorvDBView& asking) {
  // A reference cast: it throws if the view's document is not an application, where the pointer
  // casts elsewhere give null.
  auto& doc = dynamic_cast<CMorvDBDoc&>(asking.Document());
  // Read before the new view is made, since starting that view changes the current record type.
  const int type = doc.Windows().NextWindowRecordType();
  // A record type shown already keeps its one window.
  for (morvui::CMorvTblView* view : window.Views())
    if (auto* shown = dynamic_cast<morvui::CMorvDBView*>(view); shown != nullptr && shown->RecordType() == type)
      return true;
  auto* view = new morvui::CMorvDBView(doc, type, &window);
  view->InitialUpdate();
  // The new window's start made its record type current; the asking window's is again.
  doc.SetRecType(asking.RecordType());
  window.AddView(view);
  // Connect has already run for this window, so without this call the new view's callbacks would
  // stay empty.
  ConnectView(window, *view);
  view->show();
  return true;
}

// A document that is not a data document gives an empty list, so the field chooser gets no tables.
std::vector<morvui::FieldTable> GridWiring::ApplicationTables(CMorvTblDoc& doc) {
  auto* data = dynamic_cast<QVTDataDoc*>(&doc);
  return data == nullptr ? std::vector<morvui::FieldTable>{} : ApplicationFieldTables(*data);
}

}  // namespace morvprog
