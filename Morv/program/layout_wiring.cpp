// The layout windows' commands in the designer. The menus follow the active MDI window:
// they show while a form, mask or info list is active and list only what that kind
// offers. The commands over the selection run through the canvas's selection menu, so the
// menu bar and the context menu do the same thing.
#include "Morv/program/layout_wiring.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "Morv/core/forms/morv_doc.h"
#include "Morv/program/doc_window.h"
#include "Morv/program/field_tables.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/program_text.h"
#include "Morv/ui/commands/clipboard_commands.h"
#include "Morv/ui/commands/import_commands.h"
#include "Morv/ui/commands/mask_commands.h"
#include "Morv/ui/commands/selection_commands.h"
#include "Morv/ui/commands/selection_menu.h"
#include "Morv/ui/design_dialogs.h"
#include "Morv/ui/info/morv_info_view.h"
#include "Morv/ui/morv_view.h"
#include "Morv/ui/pages/view_hook.h"
#include "Qvtappl/print/info_field.h"
#include "Qvtappl/print/print_bitmap.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/print/print_shapes.h"
#include "Qvtappl/ui/grid/qvt_grid.h"
#include "Qvtappl/ui/small_dialogs.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/files/native_path.h"

namespace morvprog {
namespace {

// Builds the menus and the tool bar of the layout windows from one command table and runs what
// they trigger. Run finds the active window, checks the command with Offers and IsEnabled, and
// passes it to RunCanvas or RunInfo depending on the view the window has; what these do not handle
// goes to RunDocument. UpdateMenus asks the same checks to show, enable and tick the actions after
// each command and each change of window. Attach must come first, once the frame and its
// "&Fenster" menu exist.
constexpr char kEdit[] = "&Bearbeiten";
constexpr char kInsertUtf8[] = "E&infügen";
constexpr char kView[] = "&Ansicht";
constexpr char kDocument[] = "&Dokument";
constexpr char kImport[] = "&Import";

// The character effects of the format bar's buttons.
constexpr std::uint32_t kEffectBold = 0x1;
constexpr std::uint32_t kEffectItalic = 0x2;
constexpr std::uint32_t kEffectUnderline = 0x4;

// The ids the canvas's selection menu carries; the menu bar runs them through it.
constexpr int kSelectionEntries[] = {57635, 57634, 32789, 32790, 32800, 32873, 32887, 242,
                                     243,   32807, 32815, 32831, 32832, 32833, 32834, 32835, 32836, 32795};

// These ids bypass the switches below: both their enabled state and their action are taken from
// the selection menu.
bool IsSelectionEntry(int id) {
  for (int entry : kSelectionEntries)
    if (entry == id) return true;
  return false;
}

// The insert commands' item kinds.
int InsertKind(int id) {
  // The result goes to NewCommandItem; 0 means that the id is no such insert command. Page number
  // (32843) and date (32844) also give 0, because they have factories of their own and no dialog
  // before placing.
  switch (id) {
    case 32804: return 1;
    case 32809: return 2;
    case 32778: return 4;
    case 32780: return 5;
    case 32819: return 8;
    case 32821: return 9;
    case 32826: return 10;
    case 32866: return 11;
    case 32871: return 12;
    default: return 0;
  }
}

// Translates the document's kind into the bit that Offers tests against a command's kinds. The
// cast is needed because Document() is not const; nothing is changed through it.
unsigned KindOf(const LayoutWindow& window) {
  switch (const_cast<LayoutWindow&>(window).Document().Kind()) {
    case MorvDocKind::kForm: return kOfferForm;
    case MorvDocKind::kMask: return kOfferMask;
    case MorvDocKind::kInfoList: return kOfferInfo;
  }
  // Zero shares no bit with any command, so a kind not listed above is offered nothing.
  return 0;
}

// If the conversion fails the folder is returned as it was given, so callers still have a path to
// work with.
std::string NativeFolderOf(const SString& folder) {
  std::string native;
  return platform::NativePath(std::string(folder.GetData()), &native).ok() ? native : std::string(folder.GetData());
}

QString ConvertFolderPath() { return QString::fromStdString(NativeFolderOf(QVTMainPath() + "Convert")); }

}  // namespace

// Built at the first call and kept until the program ends, so the reference stays valid. The order
// of the rows is the order of the entries and, through each title's first appearance, of the
// menus. Text after a tab, as in "Testgenerierung", is shown in the key column only; nothing here
// registers a shortcut. A new row also needs its case in one of the Run methods.
const std::vector<LayoutCommand>& LayoutCommands() {
  static const std::vector<LayoutCommand> utf8Commands = {
      // Bearbeiten
      {57635, "&Ausschneiden", kEdit, kOfferCanvas, false, "", true},
      {57634, "&Kopieren", kEdit, kOfferCanvas, false, "", true},
      {57637, "E&infügen", kEdit, kOfferCanvas, false, "", true},
      {32790, "&Löschen", kEdit, kOfferAll, false, "", false},
      {32867, "Alle auswählen", kEdit, kOfferCanvas, false, "", false},
      {32795, "&Eigenschaften", kEdit, kOfferAll, false, "", false},
      {32873, "Bedingung setzen", kEdit, kOfferCanvas, false, "", false},
      {32887, "Typname setzen", kEdit, kOfferCanvas, false, "", false},
      {242, "Anzeigeebene setzen", kEdit, kOfferCanvas, false, "", false},
      {243, "Änderungsebene setzen", kEdit, kOfferCanvas, false, "", false},
      {32800, "&Zeichensatz anpassen", kEdit, kOfferCanvas, false, "", false},
      {32789, "Am &Raster ausrichten", kEdit, kOfferCanvas, false, "", false},
      {32815, "E&xport", kEdit, kOfferCanvas, false, "", false},
      {32831, "in Eingabefeld", kEdit, kOfferMask, false, "", false},
      {32832, "in Datenfeld", kEdit, kOfferMask, false, "", false},
      {32833, "in Combobox", kEdit, kOfferMask, false, "", false},
      {32834, "in Infobox", kEdit, kOfferMask, false, "", false},
      {32835, "in Button", kEdit, kOfferMask, false, "", false},
      {32836, "in Datumsfeld", kEdit, kOfferMask, false, "", false},
      {32838, "Datentypenabgleich\tStrg+D", kEdit, kOfferAll, false, "", false},
      {32798, "Testgenerierung\tStrg+T", kEdit, kOfferAll, false, "", false},
      // Einfügen
      {32771, "Neue Gruppe", kInsertUtf8, kOfferCanvas, false, "", true},
      {32803, "&Datenbankfelder", kInsertUtf8, kOfferAll, true, "", true},
      {32804, "Datenfeld", kInsertUtf8, kOfferAll, false, "", false},
      {32809, "Eingabefeld", kInsertUtf8, kOfferMask, false, "", false},
      {32778, "Combobox", kInsertUtf8, kOfferMask, false, "", false},
      {32826, "Datumsfeld", kInsertUtf8, kOfferMask, false, "", false},
      {32821, "Infoliste", kInsertUtf8, kOfferMask, false, "", false},
      {32819, "Button", kInsertUtf8, kOfferMask, false, "", false},
      {32780, "Label", kInsertUtf8, kOfferMask, false, "", false},
      {32866, "Barcode", kInsertUtf8, kOfferCanvas, false, "", false},
      {32871, "Formatierter Text", kInsertUtf8, kOfferCanvas, false, "", false},
      {32843, "Seitennummer", kInsertUtf8, kOfferCanvas, false, "", false},
      {32844, "Tagesdatum", kInsertUtf8, kOfferCanvas, false, "", false},
      {32807, "&Summe bilden", kInsertUtf8, kOfferCanvas, false, "", false},
      {32793, "Bitmap", kInsertUtf8, kOfferCanvas, false, "", false},
      {32816, "Externe Objekte", kInsertUtf8, kOfferCanvas, false, "", false},
      // Ansicht
      {32788, "Auswahlmodus", kView, kOfferCanvas, true, "", true},
      {32787, "Textmodus", kView, kOfferCanvas, true, "", true},
      {32791, "Linien", kView, kOfferCanvas, true, "", true},
      {32885, "Vertikal einfügen", kView, kOfferCanvas, true, "", false},
      {32886, "Horizontal einfügen", kView, kOfferCanvas, true, "", false},
      {32784, "Fettschrift", kView, kOfferCanvas, true, "", true},
      {32801, "Kursiv", kView, kOfferCanvas, true, "", true},
      {32802, "Unterstreichen", kView, kOfferCanvas, true, "", true},
      {32861, "Abgeschaltete anzeigen", kView, kOfferCanvas, true, "", false},
      {32785, "Raster anzeigen", kView, kOfferCanvas, true, "", false},
      // Dokument
      {32786, "&Raster", kDocument, kOfferCanvas, false, "", false},
      {32796, "&Linienstärke", kDocument, kOfferCanvas, false, "", false},
      {32868, "Masseinheit", kDocument, kOfferCanvas, false, "", false},
      {32847, "Hilfe IDs generieren", kDocument, kOfferMask, false, "", false},
      {32869, "Hilfe IDs aktualisieren", kDocument, kOfferMask, false, "", false},
      {32883, "Als Textdatei speichern", kDocument, kOfferAll, false, "", false},
      {32884, "Aus Textdatei laden", kDocument, kOfferAll, false, "", false},
      {32775, "Registrieren", kDocument, kOfferAll, false, "", false},
      {32881, "Anwendung neu zuordnen", kDocument, kOfferAll, false, "", false},
      {32799, "Eigenschaften", kDocument, kOfferAll, false, "", false},
      {32841, "Druckformular generieren", kDocument, kOfferMask, false, "", false},
      // Import
      {32806, "GFL Dateien", kImport, kOfferAll, false, "", false},
      {32810, "Applikation konvertieren", kImport, kOfferMask, false, "", false},
  };
  return utf8Commands;
}

LayoutWiring::LayoutWiring(CMorvProgram& program) : program_(program) {}

LayoutWiring::~LayoutWiring() = default;

void LayoutWiring::Attach() {
  CMorvMainFrame& frame = *program_.Frame();
  QMenuBar* bar = frame.menuBar();
  // Before "Fenster" and "?", as the other document menus stand.
  QAction* before = nullptr;
  // Without a menu of that title before stays null, and Qt then appends the menus at the end of
  // the bar.
  for (QAction* entry : bar->actions())
    if (entry->text() == "&Fenster") before = entry;
  toolBar_ = new QToolBar("Gestaltung", &frame);
  toolBar_->setObjectName("DesignToolBar");
  frame.addToolBar(toolBar_);
  std::map<std::string, QMenu*> menus;
  for (const LayoutCommand& command : LayoutCommands()) {
    // A reference to the map's slot: the menu made below is stored for the later commands with the
    // same title.
    QMenu*& menu = menus[command.menu];
    if (menu == nullptr) {
      menu = new QMenu(QString::fromUtf8(command.menu), bar);
      // Numbered before the menu is added, so "&Bearbeiten" is LayoutMenu0 and "&Import" is
      // LayoutMenu4.
      menu->setObjectName(QString("LayoutMenu") + QString::number(menus_.size()));
      // Each new menu goes directly before the same fixed entry, so the menus stand from left to
      // right in the table's order.
      bar->insertMenu(before, menu);
      menus_.push_back(menu);
      QObject::connect(menu, &QMenu::aboutToShow, &frame, [this] { UpdateMenus(); });
    }
    const QString text = QString::fromUtf8(command.text);
    QAction* action = menu->addAction(text);
    action->setObjectName(QString("cmd%1").arg(command.id));
    action->setCheckable(command.checkable);
    const int id = command.id;
    // Qt has already flipped a checkable action when triggered arrives. UpdateMenus sets the tick
    // from the real state again, so choosing "Auswahlmodus" twice does not clear it and a
    // cancelled command leaves no wrong tick.
    QObject::connect(action, &QAction::triggered, &frame, [this, id] {
      Run(id);
      UpdateMenus();
    });
    actions_.emplace(id, action);
    if (command.toolBar) {
      // The tool bar shows the entry's text without its key.
      QAction* button = toolBar_->addAction(text.section('\t', 0, 0).remove('&'));
      // The prefix keeps the button apart from the menu entry with the same id: tool57635 beside
      // cmd57635.
      button->setObjectName(QString("tool%1").arg(command.id));
      button->setCheckable(command.checkable);
      QObject::connect(button, &QAction::triggered, &frame, [this, id] {
        Run(id);
        UpdateMenus();
      });
      actions_.emplace(id, button);
    }
  }
  // Switching windows changes the kind, so everything is evaluated again. The direct call after it
  // sets the state for the start, before any window has been activated.
  QObject::connect(&frame.Area(), &QMdiArea::subWindowActivated, &frame, [this] { UpdateMenus(); });
  UpdateMenus();
}

QAction* LayoutWiring::Action(int id) const {
  const auto found = actions_.find(id);
  return found == actions_.end() ? nullptr : found->second;
}

// Null without a frame, without an active subwindow, or when that window is not a layout window.
LayoutWindow* LayoutWiring::ActiveWindow() const {
  if (program_.Frame() == nullptr) return nullptr;
  QMdiSubWindow* active = program_.Frame()->Area().activeSubWindow();
  return active == nullptr ? nullptr : dynamic_cast<LayoutWindow*>(active->widget());
}

// Tells only whether the window's kind has the command, not whether it can run now. An id missing
// from the table is not offered.
bool LayoutWiring::Offers(const LayoutWindow& window, int id) const {
  for (const LayoutCommand& command : LayoutCommands())
    if (command.id == id) return (command.kinds & KindOf(window)) != 0;
  return false;
}

// Builds the selection menu just to read the entry's state and discards it. No dialog runner is
// passed because nothing is triggered. The entries carry their id as object name, and findChildren
// also looks into submenus.
bool LayoutWiring::SelectionEntryEnabled(morvui::CMorvView& view, int id) const {
  std::unique_ptr<QMenu> menu = morvui::MakeSelectionMenu(view);
  for (QAction* entry : menu->findChildren<QAction*>())
    if (entry->objectName() == QString::number(id)) return entry->isEnabled();
  return false;
}

// Runs the entry in a freshly built menu, so that it fits the present selection. The dialogs it
// opens go through the program's surface.
bool LayoutWiring::TriggerSelectionEntry(morvui::CMorvView& view, int id) {
  ProgramSurface& surface = program_.Surface();
  std::unique_ptr<QMenu> menu =
      morvui::MakeSelectionMenu(view, [&surface](qvtwin::Dialog& dialog) { return surface.RunDialog(dialog); });
  for (QAction* entry : menu->findChildren<QAction*>()) {
    if (entry->objectName() != QString::number(id)) continue;
    // Triggering a disabled action does nothing in Qt, so it is reported as refused here instead
    // of counting as done.
    if (!entry->isEnabled()) return false;
    // The action runs inside this call, while the menu that owns it still exists.
    entry->trigger();
    return true;
  }
  return false;
}

// Tells whether an offered command can run now, with different conditions for a canvas and an info
// list. Commands without a condition are enabled.
bool LayoutWiring::IsEnabled(int id) const {
  LayoutWindow* window = ActiveWindow();
  if (window == nullptr || !Offers(*window, id)) return false;
  if (morvui::CMorvView* view = window->Canvas(); view != nullptr) {
    DesignCanvas& canvas = view->Canvas();
    const bool group = canvas.CurrentGroup() != nullptr;
    // Asked first, so that the selection menu's own rules decide for its ids and none of the
    // conditions below apply to them.
    if (IsSelectionEntry(id)) return SelectionEntryEnabled(*view, id);
    // A new item has to belong to a group, so the insert commands need a current one.
    if (InsertKind(id) != 0) return group;
    switch (id) {
      case 57637: return morvui::CanPaste();
      // These work in the current group; the end group is never current.
      case 32867:
      case 32791:
      case 32885:
      case 32886:
      case 32843:
      case 32844:
      case 32793: return group;
      // Opening the chooser takes text mode and a current group. Once it is open the command stays
      // enabled in every mode, as otherwise it could not be closed from the menu.
      case 32803: return (view->Mode() == morvui::kModeText && group) || view->FieldChooser() != nullptr;
      default: return true;
    }
  }
  if (morvui::CMorvInfoView* info = window->InfoView(); info != nullptr) {
    switch (id) {
      case 32795:
      // Properties and deletion need at least one column in the grid.
      case 32790: return info->Grid().GetColumnCount() > 0;
      default: return true;
    }
  }
  return true;
}

// The state behind the ticks. Ids without an on/off state give false, and so does every id without
// a layout window.
bool LayoutWiring::IsChecked(int id) const {
  LayoutWindow* window = ActiveWindow();
  if (window == nullptr) return false;
  CMorvDoc& doc = window->Document();
  morvui::CMorvView* view = window->Canvas();
  // An info list has no canvas and therefore no modes or effects; the field chooser is its one
  // command with a tick.
  if (view == nullptr) return id == 32803 && window->InfoView() != nullptr && window->InfoView()->FieldChooser() != nullptr;
  CPrintGroup* group = view->Canvas().CurrentGroup();
  switch (id) {
    case 32787: return view->Mode() == morvui::kModeText;
    case 32788: return view->Mode() == morvui::kModeSelect;
    case 32791: return view->Mode() == morvui::kModeLines;
    // The insert mode belongs to the current group: 0 is vertical, 1 horizontal. Without a group
    // neither entry is ticked. RunCanvas sets the same two values.
    case 32885: return group != nullptr && group->GetInsertMode() == 0;
    case 32886: return group != nullptr && group->GetInsertMode() == 1;
    case 32784: return morvui::EffectChecked(doc, kEffectBold);
    case 32801: return morvui::EffectChecked(doc, kEffectItalic);
    case 32802: return morvui::EffectChecked(doc, kEffectUnderline);
    case 32861: return doc.ShowExcluded();
    case 32785: return doc.IsGridShown();
    case 32803: return view->FieldChooser() != nullptr;
    default: return false;
  }
}

// Brings menus, tool bar and actions in line with the active window. setChecked does not emit
// triggered, so setting the ticks runs no command.
void LayoutWiring::UpdateMenus() {
  LayoutWindow* window = ActiveWindow();
  for (QMenu* menu : menus_) menu->menuAction()->setVisible(window != nullptr);
  // The null test covers a call before Attach. The tool bar needs a canvas, so an info list shows
  // the menus without it.
  if (toolBar_ != nullptr) toolBar_->setVisible(window != nullptr && window->Canvas() != nullptr);
  for (const auto& [id, action] : actions_) {
    const bool offered = window != nullptr && Offers(*window, id);
    action->setVisible(offered);
    // The offer is tested first, so the costlier enabled check, which may build a selection menu,
    // is made only for commands the window's kind has.
    action->setEnabled(offered && IsEnabled(id));
    if (action->isCheckable()) action->setChecked(offered && IsChecked(id));
  }
  // A menu without a visible entry for this kind stays away.
  for (QMenu* menu : menus_) {
    bool any = false;
    // Reads the visibility set in the loop above, so this loop has to come after it.
    for (QAction* entry : menu->actions()) any = any || entry->isVisible();
    menu->menuAction()->setVisible(window != nullptr && any);
  }
}

// The chooser can be closed without its menu command, and its tick has to go then as well. When
// the toggle has just closed it there is nothing to watch, hence the null test.
void LayoutWiring::WatchChooser(QObject* chooser) {
  if (chooser != nullptr) QObject::connect(chooser, &QObject::destroyed, program_.Frame(), [this] { UpdateMenus(); });
}

// The view's handler comes first and the document's handler takes what is left. A cancelled canvas
// or info command also returns false and goes on to RunDocument; this ends in false there because
// the handlers share no ids. Keep them distinct, or cancelling one command would start another.
bool LayoutWiring::Run(int id) {
  LayoutWindow* window = ActiveWindow();
  if (window == nullptr || !Offers(*window, id) || !IsEnabled(id)) return false;
  if (morvui::CMorvView* view = window->Canvas(); view != nullptr) {
    if (RunCanvas(*window, *view, id)) return true;
  } else if (morvui::CMorvInfoView* info = window->InfoView(); info != nullptr) {
    if (RunInfo(*window, *info, id)) return true;
  }
  return RunDocument(*window, id);
}

// Makes the item and leaves it with the view for placing; it is not in the document yet when this
// returns.
bool LayoutWiring::RunInsert(morvui::CMorvView& view, int id) {
  DesignCanvas& canvas = view.Canvas();
  std::unique_ptr<CPrintItem> item;
  if (const int kind = InsertKind(id); kind != 0) {
    item = canvas.NewCommandItem(kind);
    // The item is edited before it is placed. Without an edit callback, or when the user cancels,
    // the item is freed here and the document stays unchanged.
    if (item == nullptr || !view.editItem || !view.editItem(*item)) return false;
    // Done after the dialog is accepted, so cancelled entries do not become the defaults. Other
    // kinds of item keep none here.
    if (auto* data = dynamic_cast<CPrintData*>(item.get()); data != nullptr) canvas.KeepDefaults(*data);
  } else if (id == 32843) {
    item = canvas.NewPageNumber();
  } else if (id == 32844) {
    item = canvas.NewDateField();
  } else {
    return false;
  }
  // Ownership passes to the view; item is empty from here on.
  view.StartPlacing(std::move(item));
  // The menu or tool bar was used last, so the view has to take the keyboard focus back for the
  // placing.
  view.setFocus();
  return true;
}

// Runs what needs a canvas. False means refused, cancelled or not a canvas command, and Run does
// not tell these apart.
bool LayoutWiring::RunCanvas(LayoutWindow& window, morvui::CMorvView& view, int id) {
  ProgramSurface& surface = program_.Surface();
  CMorvDoc& doc = window.Document();
  if (IsSelectionEntry(id)) return TriggerSelectionEntry(view, id);
  if (InsertKind(id) != 0 || id == 32843 || id == 32844) return RunInsert(view, id);
  switch (id) {
    case 57637: return morvui::PasteFromClipboard(view);
    case 32867: view.SelectAll(); return true;
    case 32816: morvui::ImportCommand(view); return true;
    case 32771: {
      const std::vector<GroupChoice> choices = GroupChoices(doc);
      CListboxDlg dialog(&view);
      dialog.SetTitle("Formulargruppenauswahl");
      // The names are added in the order of choices, so the selected index can be used on choices
      // directly.
      for (const auto& choice : choices) dialog.AddString(choice.name);
      dialog.SetDefault(static_cast<int>(kGroupChoicePreselected));
      if (!surface.RunDialog(dialog)) return false;
      const int chosen = dialog.GetSelected();
      // A negative index means that nothing was selected. It is tested before the cast, which
      // would turn -1 into a huge number.
      if (chosen < 0 || static_cast<std::size_t>(chosen) >= choices.size()) return false;
      return view.AddGroup(choices[static_cast<std::size_t>(chosen)].kind);
    }
    case 32803:
      view.ToggleFieldChooser(ApplicationFieldTables(doc));
      // Must follow the toggle, since only then does the view return the chooser that was just
      // opened.
      WatchChooser(view.FieldChooser());
      return true;
    case 32793: {
      const std::string path = surface.AskOpenFile(QString::fromUtf8("Bitmap"), QString(),
                                                   QString::fromUtf8("Bilder (*.bmp *.png *.jpg)"));
      if (path.empty()) return false;
      view.StartPlacingPicture(view.Canvas().NewPicture(CString(path.c_str()), CString(program_.ProjectFileName().c_str())));
      return true;
    }
    // Selecting is the mode without a pending action, so the command cancels whatever is being
    // placed or drawn.
    case 32788: view.CancelPending(); return true;
    case 32787: view.TextMode(); return true;
    case 32791: view.LineMode(); return true;
    case 32885:
    case 32886:
      view.Canvas().SetInsertDirection(id == 32885 ? 0 : 1);
      // A scroll area draws on its viewport; calling update on the view itself would not repaint
      // the form.
      view.viewport()->update();
      return true;
    case 32784: morvui::ToggleEffect(doc, kEffectBold); return true;
    case 32801: morvui::ToggleEffect(doc, kEffectItalic); return true;
    case 32802: morvui::ToggleEffect(doc, kEffectUnderline); return true;
    case 32861: morvui::ToggleShowExcluded(view); return true;
    case 32785:
      doc.SetGridShown(!doc.IsGridShown());
      view.viewport()->update();
      return true;
    case 32786: {
      // The dialog works on a copy, so cancelling leaves the document's grid as it was.
      Raster grid = doc.GetGrid();
      morvui::CRasterDlg dialog(grid, &view);
      if (!surface.RunDialog(dialog)) return false;
      doc.GetGrid() = grid;
      // Follows the assignment because it has to work with the new grid values.
      doc.UpdateRaster();
      doc.MarkModified();
      view.viewport()->update();
      return true;
    }
    case 32796: {
      // Units of the document per inch: 100 in map mode 4, otherwise 1000. The dialog works in
      // hundredths of an inch, so widths are converted on the way in and out.
      const int unitsPerInch = doc.MapMode() == 4 ? 100 : 1000;
      DesignCanvas& canvas = view.Canvas();
      // With 1000 units per inch a line width of 20 shows as 20 * 100 / 1000 = 2. The division
      // drops the remainder, so a width of 5 gives 0 and is raised to the smallest value, 1.
      morvui::CPenWidthDlg dialog(std::max(1, canvas.lineWidth * 100 / unitsPerInch), canvas.lineColor, &view);
      if (!surface.RunDialog(dialog)) return false;
      // The way back: 3 from the dialog becomes 3 * 1000 / 100 = 30 units, or 3 units in map mode
      // 4.
      canvas.lineWidth = dialog.Width() * unitsPerInch / 100;
      canvas.lineColor = dialog.Color();
      return true;
    }
    case 32868: {
      surface.ShowWarning("Eine falsche Wahl der Masseinheit kann die korrekte Darstellung des Formulars verhindern !");
      morvui::CMapmodeDlg dialog(doc.MapMode(), &view);
      if (!surface.RunDialog(dialog)) return false;
      // Choosing the present unit counts as done, but the document is neither converted nor marked
      // as modified.
      if (dialog.MapMode() == doc.MapMode()) return true;
      doc.ChangeMapMode(dialog.MapMode());
      doc.MarkModified();
      // The conversion changes the document's units, so the scroll ranges are computed again
      // before the repaint.
      view.UpdateScrollSizes();
      view.viewport()->update();
      return true;
    }
    case 32838: {
      const morvui::DataTypeCheck check = morvui::CheckDataTypes(view);
      if (check.errors != 0) surface.ShowWarning(check.text);
      // True only without errors; with errors the user has just been shown the list.
      return check.errors == 0;
    }
    case 32798:
      // The check runs before the generator, but its result does not hold the generation back and
      // no message is shown.
      morvui::CheckDataTypes(view);
      doc.Generate();
      return true;
    case 32841: {
      // Opens a new form window to receive the print form. doc was taken from the mask's window
      // before this, so it remains the source even though another window may now be active.
      DocWindow* form = program_.NewDocument(DocTemplate::kForm);
      auto* sheet = dynamic_cast<LayoutWindow*>(form);
      if (sheet == nullptr || sheet->Canvas() == nullptr) return false;
      return morvui::CreateMasterSheet(doc, *sheet->Canvas(), NativeFolderOf(QVTFormPath()) + "/",
                                       [&surface](const std::string& existing) {
                                         return surface.AskYesNo(morvui::ReplaceFormQuestion(existing));
                                       });
    }
    case 32806: {
      const std::string path = surface.AskOpenFile(QString::fromUtf8("GFL Dateien"), ConvertFolderPath(),
                                                   QString::fromUtf8("GFL Dateien (S49*.gfl)"));
      return !path.empty() && morvui::ImportListFile(view, QString::fromStdString(path));
    }
    case 32810: {
      const std::string path = surface.AskOpenFile(QString::fromUtf8("Applikation konvertieren"), ConvertFolderPath(),
                                                   QString::fromUtf8("DBD Dateien (*.DBD *.dbd)"));
      return !path.empty() && morvui::ImportMaskFile(view, QString::fromStdString(path));
    }
    // Not a canvas command; Run then tries RunDocument.
    default: return false;
  }
}

// Runs what works on the columns of an info list. As with a canvas, false lets Run go on to
// RunDocument.
bool LayoutWiring::RunInfo(LayoutWindow& window, morvui::CMorvInfoView& view, int id) {
  ProgramSurface& surface = program_.Surface();
  // The column of the last context menu; the info group when there was none.
  const auto currentObject = [&view]() -> CPrintItem* {
    // Both values are read when the lambda is called. A column number without a matching field
    // also leads to the group, and without a group the result is null, which the callers test.
    CPrintGroup* group = view.InfoGroup();
    const int column = view.LastColumn();
    if (group != nullptr && column >= 0)
      for (const auto& item : group->GetItemList())
        if (auto* field = dynamic_cast<CInfoField*>(item.get()); field != nullptr && field->GetColumn() == column)
          return field;
    return group;
  };
  switch (id) {
    case 32795: {
      CPrintItem* object = currentObject();
      return object != nullptr && view.EditProperties(*object);
    }
    case 32790: {
      CPrintItem* object = currentObject();
      // Deletes one object, passed as a list with a single entry.
      return object != nullptr && view.DeleteObjects({object});
    }
    case 32803:
      view.ToggleFieldChooser();
      WatchChooser(view.FieldChooser());
      return true;
    case 32804: return view.NewField() != nullptr;
    case 32838: {
      const CString errors = view.CheckDataTypes();
      if (!errors.empty()) surface.ShowWarning(errors);
      // An empty error text is the sign of success.
      return errors.empty();
    }
    case 32798:
      // Comes before Generate, so that the generator sees the document after the view's columns
      // have been taken back.
      view.TakeBackColumns();
      window.Document().Generate();
      return true;
    case 32806: {
      const std::string path = surface.AskOpenFile(QString::fromUtf8("GFL Dateien"), ConvertFolderPath(),
                                                   QString::fromUtf8("GFL Dateien (S49*.gfl)"));
      return !path.empty() && view.ImportListFile(path);
    }
    default: return false;
  }
}

bool LayoutWiring::RunDocument(LayoutWindow& window, int id) {
  ProgramSurface& surface = program_.Surface();
  CMorvDoc& doc = window.Document();
  // Done before any command here, since all of them read or change the document the info list
  // displays.
  if (window.InfoView() != nullptr) window.InfoView()->TakeBackColumns();
  const QString textFilter = QString::fromUtf8("Morv Exportdateien (*.txt)");
  switch (id) {
    case 32847:
    // One method serves both commands: false generates the help ids, true updates them.
    case 32869: return doc.GenerateHelpIDs(id == 32869);
    case 32883: {
      std::string path = surface.AskSaveFile(QString(), textFilter);
      if (path.empty()) return false;
      // Adds ".txt" when the file name has no dot. The search starts at the last slash, so a dot
      // in a folder does not count: "/a.b/list" becomes "/a.b/list.txt", while "/a.b/list.x" stays
      // as it is.
      if (path.find('.', path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/')) == std::string::npos)
        path += ".txt";
      return doc.ExportText(path);
    }
    case 32884: {
      const std::string path = surface.AskOpenFile(QString::fromUtf8("Aus Textdatei laden"), QString(), textFilter);
      if (path.empty() || !doc.ImportText(path)) return false;
      // The import changed the content underneath the view. A canvas gets new scroll sizes and a
      // repaint, an info list gets its columns built again.
      if (window.Canvas() != nullptr) {
        window.Canvas()->UpdateScrollSizes();
        window.Canvas()->viewport()->update();
      }
      if (window.InfoView() != nullptr) window.InfoView()->BuildColumns();
      return true;
    }
    case 32775: {
      const bool changed = doc.RegisterDocument();
      // Only a registration that changed the document marks it as modified; the command counts as
      // done either way.
      if (changed) doc.MarkModified();
      return true;
    }
    case 32881:
      // The bound application and the short name are both reset before GetApplication is asked.
      // The command succeeds if that call returns an application.
      doc.ClearApplication();
      doc.SetShortName(CString());
      return doc.GetApplication() != nullptr;
    case 32799:
      if (window.Canvas() != nullptr && window.Canvas()->openProperties) {
        // Null stands for no single item: the command is about the document, while an item's
        // properties run through the selection menu.
        window.Canvas()->openProperties(nullptr);
        return true;
      }
      // An info list has no such callback, so the document sheet is opened directly. It receives
      // one function to edit an object and one to run its dialogs through the surface.
      if (morvui::CMorvInfoView* info = window.InfoView(); info != nullptr)
        return morvpages::EditDocumentProperties(
            doc, info, [info](CPrintItem& object) { return info->EditProperties(object); },
            [&surface](QDialog& sheet) { return surface.RunDialog(sheet); });
      return false;
    default: return false;
  }
}

}  // namespace morvprog
