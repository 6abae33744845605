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
#include "Morv/program/doc_window.h"
#include "Morv/program/field_tables.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/program_text.h"
#include "Morv/ui/grid/morv_bu_view.h"
#include "Morv/ui/grid/morv_db_view.h"
#include "Morv/ui/grid/morv_up_view.h"
#include "Qvtappl/docs/data_doc.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/files/native_path.h"

namespace morvprog {
namespace {

struct GridCommandEntry {
  int id;
  const char* text;  // UTF-8
};

constexpr GridCommandEntry kGridCommands[] = {
    {kCmdDocumentSheet, "Eigenschaften"},      {kCmdAdjustDataTypes, "Datentypenabgleich"},
    {kCmdTestGenerate, "Testgenerierung"},     {kCmdImportDescriptor, "DBD Dateien"},
    {kCmdImportBookingRule, "BU Dateien"},     {kCmdImportOutputRule, "PS Dateien"},
    {kCmdImportUpdateRule, "UP Dateien"},
};

// Which commands a view of that kind has.
bool Offers(const morvui::CMorvTblView& view, int id) {
  const bool application = dynamic_cast<const morvui::CMorvDBView*>(&view) != nullptr;
  const bool rule = dynamic_cast<const morvui::CMorvBUView*>(&view) != nullptr;
  const bool update = dynamic_cast<const morvui::CMorvUPView*>(&view) != nullptr;
  switch (id) {
    case kCmdDocumentSheet:
    case kCmdTestGenerate: return application || rule || update;
    case kCmdAdjustDataTypes: return application || rule;
    case kCmdImportDescriptor: return application;
    case kCmdImportBookingRule:
    case kCmdImportOutputRule: return rule;
    case kCmdImportUpdateRule: return update;
    default: return false;
  }
}

// The folder previous-generation files are converted from: the installation's "Convert".
QString ConvertFolder() {
  std::string folder;
  if (!platform::NativePath(std::string(QVTMainPath().GetData()) + "Convert", &folder).ok()) folder.clear();
  return QString::fromStdString(folder);
}

}  // namespace

GridWiring::GridWiring(CMorvProgram& program) : program_(program) {}

GridWiring::~GridWiring() = default;

bool GridWiring::IsGridCommand(int id) {
  for (const GridCommandEntry& entry : kGridCommands)
    if (entry.id == id) return true;
  return false;
}

void GridWiring::Attach() {
  CMorvMainFrame& frame = *program_.Frame();
  QMenuBar* bar = frame.menuBar();
  // Before "Fenster" and "?", as the other document menus stand.
  QAction* before = nullptr;
  for (QAction* entry : bar->actions())
    if (entry->text() == "&Fenster") before = entry;
  menu_ = new QMenu("&Dokument", bar);
  menu_->setObjectName("GridMenu");
  for (const GridCommandEntry& entry : kGridCommands) {
    QAction* action = menu_->addAction(QString::fromUtf8(entry.text));
    action->setObjectName(QString("cmd%1").arg(entry.id));
    const int id = entry.id;
    QObject::connect(action, &QAction::triggered, &frame, [this, id] { Run(id); });
    actions_[id] = action;
  }
  bar->insertMenu(before, menu_);
  QObject::connect(&frame.Area(), &QMdiArea::subWindowActivated, &frame, [this] { UpdateMenu(); });
  QObject::connect(menu_, &QMenu::aboutToShow, &frame, [this] { UpdateMenu(); });
  UpdateMenu();
}

QAction* GridWiring::Action(int id) const {
  const auto found = actions_.find(id);
  return found == actions_.end() ? nullptr : found->second;
}

GridWindow* GridWiring::ActiveWindow() const {
  if (program_.Frame() == nullptr) return nullptr;
  QMdiSubWindow* active = program_.Frame()->Area().activeSubWindow();
  return active == nullptr ? nullptr : dynamic_cast<GridWindow*>(active->widget());
}

morvui::CMorvTblView* GridWiring::ActiveView() const {
  GridWindow* window = ActiveWindow();
  if (window == nullptr || window->Views().empty()) return nullptr;
  if (QWidget* focus = QApplication::focusWidget(); focus != nullptr)
    for (morvui::CMorvTblView* view : window->Views())
      if (view == focus || view->isAncestorOf(focus)) return view;
  return window->Views().front();
}

bool GridWiring::IsEnabled(int id) const {
  const morvui::CMorvTblView* view = ActiveView();
  return view != nullptr && Offers(*view, id);
}

void GridWiring::UpdateMenu() {
  if (menu_ == nullptr) return;
  menu_->menuAction()->setVisible(ActiveWindow() != nullptr);
  for (const auto& [id, action] : actions_) action->setVisible(IsEnabled(id));
}

bool GridWiring::Run(int id) {
  morvui::CMorvTblView* view = ActiveView();
  if (view == nullptr || !Offers(*view, id)) return false;
  if (auto* application = dynamic_cast<morvui::CMorvDBView*>(view); application != nullptr) {
    switch (id) {
      case kCmdDocumentSheet: return application->OpenDocumentSheet();
      case kCmdAdjustDataTypes: return application->AdjustDataTypes().empty();
      case kCmdTestGenerate: return application->TestGenerate() == 0;
      case kCmdImportDescriptor: return application->ImportDescriptorCommand();
      default: return false;
    }
  }
  if (auto* rule = dynamic_cast<morvui::CMorvBUView*>(view); rule != nullptr) {
    switch (id) {
      case kCmdDocumentSheet: return rule->OpenDocumentSheet();
      case kCmdAdjustDataTypes: return rule->AdjustDataTypes().empty();
      case kCmdTestGenerate: return rule->TestGenerate() == 0;
      case kCmdImportBookingRule: return rule->ImportRuleFileCommand(false);
      case kCmdImportOutputRule: return rule->ImportRuleFileCommand(true);
      default: return false;
    }
  }
  if (auto* update = dynamic_cast<morvui::CMorvUPView*>(view); update != nullptr) {
    switch (id) {
      case kCmdDocumentSheet: return update->OpenDocumentSheet();
      case kCmdTestGenerate:
        update->EndCellEdit();
        return update->Document().Generate() == 0;
      case kCmdImportUpdateRule: return update->ImportRuleFileCommand();
      default: return false;
    }
  }
  return false;
}

void GridWiring::Connect(GridWindow& window) {
  for (morvui::CMorvTblView* view : window.Views()) ConnectView(window, *view);
  UpdateMenu();
}

void GridWiring::ConnectView(GridWindow& window, morvui::CMorvTblView& view) {
  ProgramSurface& surface = program_.Surface();
  view.runSheet = [&surface](QDialog& sheet) { return surface.RunDialog(sheet); };
  view.askConvertPath = [&surface](const QString& filter) {
    return surface.AskOpenFile(QStringLiteral("\u00d6ffnen"), ConvertFolder(), filter);
  };
  view.showError = [&surface](const QString& text) { surface.ShowError(ToText(text)); };
  view.showMessage = [&surface](const QString& text) { surface.ShowWarning(ToText(text)); };
  if (auto* application = dynamic_cast<morvui::CMorvDBView*>(&view); application != nullptr) {
    application->createRecordTypeWindow = [this, &window, application] {
      return AddRecordTypeView(window, *application);
    };
  }
  if (auto* rule = dynamic_cast<morvui::CMorvBUView*>(&view); rule != nullptr) {
    CMorvTblDoc& doc = rule->Document();
    rule->fieldTables = [&doc] { return ApplicationTables(doc); };
  }
}

bool GridWiring::AddRecordTypeView(GridWindow& window, morvui::CMorvDBView& asking) {
  auto& doc = dynamic_cast<CMorvDBDoc&>(asking.Document());
  const int type = doc.NextWindowRecordType();
  // A record type shown already keeps its one window.
  for (morvui::CMorvTblView* view : window.Views())
    if (auto* shown = dynamic_cast<morvui::CMorvDBView*>(view); shown != nullptr && shown->RecordType() == type)
      return true;
  auto* view = new morvui::CMorvDBView(doc, type, &window);
  view->InitialUpdate();
  // The new window's start made its record type current; the asking window's is again.
  doc.SetRecType(asking.RecordType());
  window.AddView(view);
  ConnectView(window, *view);
  view->show();
  return true;
}

std::vector<morvui::FieldTable> GridWiring::ApplicationTables(CMorvTblDoc& doc) {
  auto* data = dynamic_cast<QVTDataDoc*>(&doc);
  return data == nullptr ? std::vector<morvui::FieldTable>{} : ApplicationFieldTables(*data);
}

}  // namespace morvprog
