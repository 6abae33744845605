// Script sources and the script list in the designer. Source frames are MDI sub-windows
// whose widget is the editor view itself (not a DocWindow): the program's document list
// and its save commands do not see them, so the close of a changed source asks here.
#include "Morv/program/script_wiring.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <filesystem>

#include "Morv/program/designer_tools.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/program_text.h"
#include "Morv/ui/morv_view.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "platform/files/folder.h"
#include "script_editor/dv_frame.h"
#include "script_editor/dv_view.h"

namespace morvprog {
namespace {

// True only for the view its document names as its source view. Another CDVView on the same
// document fails the test, so the save commands and the close question pass it by.
bool IsSourceView(const morvui::CDVView* view) {
  return view != nullptr && view->Document() != nullptr && view->Document()->SourceView() == view;
}

// Asks before a changed source's frame closes; a failed save keeps the frame open.
class SourceCloseGuard : public QObject {
 public:
  // Being the frame's child, the guard is deleted with the frame; nobody else has to keep or free
  // it.
  SourceCloseGuard(CMorvProgram& program, morvui::CDVView& view, QWidget& frame)
      : QObject(&frame), program_(program), view_(view) {}
  bool eventFilter(QObject*, QEvent* event) override {
    // An unchanged source, or a view that is not the source view, closes without a question.
    if (event->type() != QEvent::Close || !IsSourceView(&view_) || !view_.Document()->IsModified()) return false;
    const QString name = QFileInfo(QString::fromStdString(view_.Document()->Path())).fileName();
    const CString question = Text1252("Änderungen in ") + ToText(name) + Text1252(" speichern ?");
    const ProgramSurface::Answer answer = program_.Surface().AskYesNoCancel(question);
    // Cancel, or Yes with a failed save, swallows the close event and the frame stays. No falls
    // through to the normal close, and the changes are dropped.
    if (answer == ProgramSurface::Answer::kCancel ||
        (answer == ProgramSurface::Answer::kYes && !view_.Document()->Save())) {
      event->ignore();
      return true;
    }
    return false;
  }

 private:
  CMorvProgram& program_;
  morvui::CDVView& view_;
};

// The path as a person reads it: "Formular/../fehler.dv" is "fehler.dv".
std::string CleanSourcePath(const std::string& path) {
  // Works on the text alone and never looks at the disk, so it also serves files that do not exist
  // yet; a relative path stays relative.
  const std::string clean = std::filesystem::path(path).lexically_normal().string();
  return clean.empty() ? path : clean;
}

}  // namespace

bool IsScriptSource(DocTemplate kind) { return kind == DocTemplate::kScriptSource || kind == DocTemplate::kScriptHeader; }

ScriptWiring::ScriptWiring(CMorvProgram& program) : program_(program) {}

ScriptWiring::~ScriptWiring() = default;

// Needs the main frame, and must run before a source is opened or a frame created: both end in
// UpdateSourceMenu, which uses the menu and the action made here.
void ScriptWiring::Attach() {
  CMorvMainFrame& frame = *program_.Frame();
  frame.scriptEnded = [this](const void* task) { return scripts_.OnProgramEnded(task); };

  QMenuBar* bar = frame.menuBar();
  // Before "Fenster" and "?", as the document menus of the other kinds have them.
  QAction* before = nullptr;
  // Without a "&Fenster" entry `before` stays null, and Qt then appends both menus at the end of
  // the bar.
  for (QAction* entry : bar->actions())
    if (entry->text() == "&Fenster") before = entry;
  auto* macros = new QMenu("&Makro", bar);
  macros->setObjectName("MacroMenu");
  runScript_ = scripts_.CreateRunScriptAction(&frame);
  runScript_->setObjectName(QString("cmd%1").arg(morvui::kCmdRunScript));
  macros->addAction(runScript_);
  sourceMenu_ = new QMenu("&Quelle", bar);
  sourceMenu_->setObjectName("SourceMenu");
  // Not the menu's own: clearing the menu would delete it.
  saveSource_ = new QAction("S&peichern", &frame);
  QObject::connect(saveSource_, &QAction::triggered, &frame, [this] { SaveActiveSource(); });
  // Both menus go in front of the same entry, so the order of the two calls gives "Quelle",
  // "Makro", "Fenster".
  bar->insertMenu(before, sourceMenu_);
  bar->insertMenu(before, macros);
  QObject::connect(&frame.Area(), &QMdiArea::subWindowActivated, &frame, [this] { UpdateSourceMenu(); });
  UpdateSourceMenu();
}

// Null when no sub-window is active or when the active one holds something else, such as a
// DocWindow. The view found need not be a source view; ActiveSource adds that test.
morvui::CDVView* ScriptWiring::ActiveSourceFrameView() const {
  QMdiSubWindow* active = program_.Frame()->Area().activeSubWindow();
  return active == nullptr ? nullptr : dynamic_cast<morvui::CDVView*>(active->widget());
}

morvui::CDVView* ScriptWiring::ActiveSource() const {
  morvui::CDVView* view = ActiveSourceFrameView();
  return IsSourceView(view) ? view : nullptr;
}

// Reports a failed save itself, so its callers only pass the result on.
bool ScriptWiring::SaveSource(morvui::CDVView& view) {
  if (view.Document()->Save()) return true;
  program_.ShowError(Text1252(("Die Datei \"" + view.Document()->Path() + "\" kann nicht gespeichert werden").c_str()));
  return false;
}

bool ScriptWiring::SaveActiveSource() {
  morvui::CDVView* view = ActiveSource();
  return view != nullptr && SaveSource(*view);
}

bool ScriptWiring::SaveActiveSourceAs() {
  morvui::CDVView* view = ActiveSource();
  if (view == nullptr) return false;
  morvui::CDVDoc& source = *view->Document();
  const std::string chosen = program_.Surface().AskSaveFile(
      QString::fromStdString(source.Path()), QStringLiteral("DURVO Quellen (*.dv *.dvh)"));
  if (chosen.empty()) return false;
  const std::string before = source.Path();
  // Save takes no path and writes to the document's own, so the new path is set first. If writing
  // fails the old one is put back, and the next plain save goes to the former file again.
  source.SetPath(CleanSourcePath(chosen));
  if (!SaveSource(*view)) {
    source.SetPath(before);
    return false;
  }
  view->Frame()->setWindowTitle(QString::fromStdString(source.Path()));
  return true;
}

// The close event passes SourceCloseGuard, so false can also mean that the question was cancelled
// or the save failed.
bool ScriptWiring::CloseActiveSource() {
  morvui::CDVView* view = ActiveSource();
  return view != nullptr && view->Frame()->close();
}

// Rebuilt on each activation because the compile and search actions belong to the individual view.
// Without a CDVView in the active frame the menu is left empty and hidden.
void ScriptWiring::UpdateSourceMenu() {
  sourceMenu_->clear();
  morvui::CDVView* view = ActiveSourceFrameView();
  sourceMenu_->menuAction()->setVisible(view != nullptr);
  if (view == nullptr) return;
  sourceMenu_->addAction(saveSource_);
  sourceMenu_->addAction(view->CompileAction());
  sourceMenu_->addSeparator();
  sourceMenu_->addAction(view->SearchAction());
  sourceMenu_->addAction(view->FindNextAction());
}

// Answers null before the frame exists, whereas OpenSource requires the frame.
morvui::CDVView* ScriptWiring::FindSource(const std::string& path) const {
  return program_.Frame() == nullptr ? nullptr : morvui::FindSourceFrame(program_.Frame()->Area(), path);
}

morvui::CDVView* ScriptWiring::OpenSource(const std::string& given) {
  CMorvMainFrame& frame = *program_.Frame();
  const std::string path = CleanSourcePath(given);
  // The lookup uses the cleaned path, so "Formular/../fehler.dv" is searched as "fehler.dv". A
  // source already open is brought forward instead of getting a second editor.
  if (morvui::CDVView* open = FindSource(path); open != nullptr) {
    frame.Area().setActiveSubWindow(qobject_cast<QMdiSubWindow*>(open->Frame()));
    return open;
  }
  std::string failure;
  morvui::CDVView* view = morvui::OpenDesignerSource(frame.Area(), *this, path, &failure);
  if (view == nullptr) {
    program_.ShowError(failure.empty() ? Text1252(("Die Datei \"" + path + "\" kann nicht geöffnet werden").c_str())
                                       : failure);
    return nullptr;
  }
  // The report writes into the frame's text pane through a captured reference, so the frame must
  // outlive the view.
  view->SetCaretReport([&frame](const QString& text) { frame.SetPaneText(morvui::kPaneText, text); });
  view->Frame()->installEventFilter(new SourceCloseGuard(program_, *view, *view->Frame()));
  UpdateSourceMenu();
  return view;
}

std::string ScriptWiring::ProgramFolder() {
  std::string folder = program_.ProgramFolder();
  // A program started by bare name lives in the current folder.
  if (folder.empty() && platform::GetCurrentFolder(&folder).ok()) folder += '/';
  return folder;
}

CallMeBack* ScriptWiring::ProgramCallBack() { return program_.Frame(); }

void ScriptWiring::ShowError(const std::string& text) { program_.ShowError(text); }

void ScriptWiring::CloseConfigurationTable() {
  try {
    CloseQVTAppFile();
  } catch (const QVTError& error) {
    // The run goes on; the script finds the table closed.
    program_.ShowError(error.ErrorText().GetData());
  }
}

morvui::CDVView* ScriptWiring::CreateFrame(morvui::CDVDoc& document) {
  if (program_.Frame() == nullptr) return nullptr;
  morvui::CDVView* view = morvui::OpenDvFrame(program_.Frame()->Area(), document);
  UpdateSourceMenu();
  return view;
}

std::string ScriptWiring::ProjectDefines() { return program_.Core().Project().Defines(); }

// The settings make a round trip through a CSearchDoc, the form the designer's search dialog
// takes. They are written back only after it was accepted, so a cancelled search leaves the
// caller's flags and text as they were.
bool ScriptWiring::AskSearch(morvui::DvSearchSettings& settings) {
  if (program_.Tools() == nullptr) return false;
  CSearchDoc chosen(static_cast<std::uint32_t>(settings.flags), settings.text);
  if (!program_.Tools()->AskSearchSettings(chosen)) return false;
  settings.flags = static_cast<int>(chosen.GetFlags());
  settings.text = chosen.GetText();
  return true;
}

}  // namespace morvprog
