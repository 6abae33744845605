/*
 * Menu and tool-bar actions carry a command id into OnCommand, which works on the active MDI child
 * and then refreshes the enabled states. The class of the child's widget, found by dynamic_cast,
 * tells a program console from a source editor and so decides which commands apply. OpenDocument
 * chooses by extension: a source's document is handed over to live with its views, while a
 * program's document stays in programs_ until its last console is destroyed. Closing runs through
 * the children first, and a source window that refuses to close keeps the whole workbench open.
 */
#include "Dvw/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cctype>

#include "Dvw/dvw_view.h"
#include "Dvw/replace_dialog.h"
#include "Qvtappl/program/main_window.h"
#include "Qvtappl/program/message_box.h"
#include "debugger/entry_points.h"
#include "platform/files/profile.h"
#include "platform/window/dialog.h"
#include "platform/window/text.h"
#include "script_editor/dv_frame.h"
#include "script_editor/dv_view.h"

namespace {

// Asks before a changed source's window closes: "Ja" saves (a failed save keeps the
// window), "Nein" drops the changes, "Abbrechen" keeps the window.
class SourceCloseQuestion : public QObject {
 public:
  // The filter is a child of the view's frame, so it is deleted with the window it watches and
  // needs no other owner.
  explicit SourceCloseQuestion(morvui::CDVView& view) : QObject(view.Frame()), view_(view) {}
  bool eventFilter(QObject*, QEvent* event) override {
    morvui::CDVDoc* source = view_.Document();
    // A close passes without a question when the view has no document, when the document names
    // another view as its source view, or when nothing was changed.
    if (event->type() != QEvent::Close || source == nullptr || source->SourceView() != &view_ ||
        !source->IsModified()) {
      return false;
    }
    const QString question = QStringLiteral("Änderungen in %1 speichern ?").arg(view_.Frame()->windowTitle());
    const int answer = QVTMessageBox(qvtwin::FromQString(question).c_str(), 3 | kMbIconQuestion);
    // Save runs only after "Ja". Returning false lets the close go on; a failed save or any
    // remaining answer falls through to the refusal below.
    if (answer == kIdNo || (answer == kIdYes && source->Save())) return false;
    // Both steps are needed: a close event starts out accepted, so ignoring it tells close() that
    // the window stays, and returning true keeps the frame's own handler from accepting it again.
    event->ignore();
    return true;
  }

 private:
  morvui::CDVView& view_;
};

// Answers the extension in upper case with its dot, so "src/prog.dv" gives ".DV". A dot before the
// last separator belongs to a folder: in "a.b/file" the dot is at 1 and the separator at 3, so the
// result is empty.
std::string UpperExtension(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t separator = path.find_last_of("/\\");
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return {};
  std::string extension = path.substr(dot);
  // toupper is undefined for negative values, and a plain char above 127 can be negative; hence
  // the unsigned char.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return extension;
}

}  // namespace

// The area has to exist before CreateMenus, which binds the window commands to it and ends in
// UpdateCommands, where the active child is asked for. The activation signal is connected only
// when all actions are in place.
CMainFrame::CMainFrame() : area_(new QMdiArea(this)) {
  setWindowTitle(QStringLiteral("DVW"));
  setCentralWidget(area_);
  statusBar();
  CreateMenus();
  connect(area_, &QMdiArea::subWindowActivated, this, [this] { UpdateCommands(); });
  SetQVTMainWnd(this);
  resize(900, 640);
}

// The watches are cut first because deleting a console emits destroyed, which would otherwise
// change programs_ and queue a timer in the middle of this teardown.
CMainFrame::~CMainFrame() {
  // Consoles still to be deleted (closed, deletion pending) go after this frame's part.
  for (const QMetaObject::Connection& watch : console_watches_) disconnect(watch);
  SetQVTMainWnd(nullptr);
  // The windows go before the documents they show.
  for (QMdiSubWindow* child : area_->subWindowList()) delete child;
  // The documents were built with this frame as their host, so they go here, while the members
  // declared after programs_ still exist.
  programs_.clear();
}

void CMainFrame::CreateMenus() {
  // Makes a menu entry and records it in actions_, the list UpdateCommands walks and the tool bar
  // picks from. The object name is "cmd" and the id, for example "cmd57600" for kCmdFileNew, so an
  // action can be found by its number.
  auto add = [this](QMenu* menu, int id, const QString& text, const QKeySequence& key = {}) {
    QAction* action = menu->addAction(text);
    if (!key.isEmpty()) action->setShortcut(key);
    action->setObjectName(QString("cmd%1").arg(id));
    // A tool-bar button shows the entry's word without its key and its marker.
    action->setIconText(QString(text).section('\t', 0, 0).remove('&'));
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    actions_.emplace_back(id, action);
    return action;
  };
  QMenu* file = menuBar()->addMenu(QStringLiteral("&Datei"));
  add(file, kCmdFileNew, QStringLiteral("&Neu\tStrg+N"), QKeySequence(Qt::CTRL | Qt::Key_N));
  add(file, kCmdFileOpen, QStringLiteral("Ö&ffnen...\tStrg+O"), QKeySequence(Qt::CTRL | Qt::Key_O));
  add(file, kCmdFileClose, QStringLiteral("&Schließen"));
  add(file, kCmdFileSave, QStringLiteral("S&peichern\tStrg+S"), QKeySequence(Qt::CTRL | Qt::Key_S));
  add(file, kCmdFileSaveAs, QStringLiteral("Speichern &unter..."));
  file->addSeparator();
  add(file, kCmdRunMacro, QStringLiteral("Makro &starten"));
  add(file, kCmdCompile, QStringLiteral("&Compilieren\tF7"), QKeySequence(Qt::Key_F7));
  file->addSeparator();
  add(file, kCmdStartDebug, QStringLiteral("&Debugger starten"));
  add(file, kCmdStopDebug, QStringLiteral("Debugger stoppen"));
  file->addSeparator();
  add(file, kCmdFilePrint, QStringLiteral("&Drucken...\tStrg+P"), QKeySequence(Qt::CTRL | Qt::Key_P));
  add(file, kCmdFilePrintPreview, QStringLiteral("Seitena&nsicht"));
  add(file, kCmdPrintSetup, QStringLiteral("Drucker&einrichtung..."));
  file->addSeparator();
  // The recent-file entries start without text; UpdateCommands names those in use and hides the
  // others.
  for (int i = 0; i < static_cast<int>(morvprog::kRecentFileCount); ++i) add(file, kCmdRecentFile1 + i, QString());
  file->addSeparator();
  add(file, kCmdExit, QStringLiteral("&Beenden"));

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Bearbeiten"));
  // Undo, cut, copy and paste get no key sequence: the key after the tab is only shown, and the
  // keystroke itself goes on to the widget with the focus.
  add(edit, kCmdEditUndo, QStringLiteral("&Rückgängig\tStrg+Z"));
  edit->addSeparator();
  add(edit, kCmdEditCut, QStringLiteral("&Ausschneiden\tStrg+X"));
  add(edit, kCmdEditCopy, QStringLiteral("&Kopieren\tStrg+C"));
  add(edit, kCmdEditPaste, QStringLiteral("E&infügen\tStrg+V"));
  edit->addSeparator();
  add(edit, kCmdEditFind, QStringLiteral("&Suchen...\tStrg+F"), QKeySequence(Qt::CTRL | Qt::Key_F));
  add(edit, kCmdEditRepeat, QStringLiteral("&Weitersuchen\tF3"), QKeySequence(Qt::Key_F3));
  add(edit, kCmdEditReplace, QStringLiteral("Suchen + Erse&tzen"));

  // The standard tool bar: the same actions as the menus, so it follows their state.
  QToolBar* bar = addToolBar(QStringLiteral("Symbolleiste"));
  bar->setObjectName(QStringLiteral("toolBar"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Looks the action up by id, so its menu entry must have been added before; this is why the file
  // and edit menus come ahead of the tool bar. An id that is not in the list adds nothing.
  const auto button = [this, bar](int id) {
    for (auto& [known, action] : actions_)
      if (known == id) bar->addAction(action);
  };
  button(kCmdFileNew);
  button(kCmdFileOpen);
  button(kCmdFileSave);
  bar->addSeparator();
  button(kCmdEditCut);
  button(kCmdEditCopy);
  button(kCmdEditPaste);
  bar->addSeparator();
  button(kCmdFilePrint);

  QMenu* view = menuBar()->addMenu(QStringLiteral("&Ansicht"));
  // The entries for the tool bar and status bar switch their bars directly. They are not in
  // actions_, so neither OnCommand nor UpdateCommands deals with them.
  QAction* tools = bar->toggleViewAction();
  tools->setText(QStringLiteral("&Symbolleiste"));
  tools->setObjectName("cmd59392");
  view->addAction(tools);
  QAction* status = view->addAction(QStringLiteral("&Statusleiste"));
  status->setObjectName("cmd59393");
  status->setCheckable(true);
  status->setChecked(true);
  connect(status, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });

  QMenu* window = menuBar()->addMenu(QStringLiteral("&Fenster"));
  window->addAction(QStringLiteral("&Nebeneinander"), area_, &QMdiArea::tileSubWindows);
  window->addAction(QStringLiteral("&Überlappend"), area_, &QMdiArea::cascadeSubWindows);

  QMenu* help = menuBar()->addMenu(QStringLiteral("&?"));
  QAction* about = help->addAction(QStringLiteral("Inf&o über DVW..."));
  about->setObjectName("cmd57664");
  connect(about, &QAction::triggered, this,
          [this] { QMessageBox::about(this, QStringLiteral("Info über DVW"), QStringLiteral("DVW, Version 1.0")); });
  add(help, kCmdHtmlHelp, QStringLiteral("HTML-Hilfe"));
  // What a console or editor allows can change without a command or a window change, so the states
  // are worked out again just before a menu opens.
  for (QMenu* menu : {file, edit, help}) connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });

  bar->addAction(about);
  // This action was not made by the helper above, so its short button word is set by hand.
  about->setIconText(QStringLiteral("Info"));
  // The list must be loaded before UpdateCommands, which takes the texts of the recent-file
  // entries from it.
  recent_.Load(platform::Profile(kDvwProfileKey));
  UpdateCommands();
}

// Null when no child is active or the active one is a console, so callers must test the result.
morvui::CDVView* CMainFrame::ActiveEditor() const {
  QMdiSubWindow* active = area_->activeSubWindow();
  return active != nullptr ? dynamic_cast<morvui::CDVView*>(active->widget()) : nullptr;
}

void CMainFrame::Remember(const std::string& path) {
  recent_.Add(path);
  recent_.Save(platform::Profile(kDvwProfileKey));
  UpdateCommands();
}

// The first pass sets the enabled states, the second the texts of the recent-file entries. Id
// 57617 gives index 1 and so the text "&2 " with the second path; with only one stored path that
// entry is hidden.
void CMainFrame::UpdateCommands() {
  for (auto& [id, action] : actions_) action->setEnabled(IsCommandEnabled(id));
  for (auto& [id, action] : actions_) {
    if (id < kCmdRecentFile1 || id >= kCmdRecentFile1 + static_cast<int>(morvprog::kRecentFileCount)) continue;
    const auto index = static_cast<std::size_t>(id - kCmdRecentFile1);
    const bool used = index < recent_.Paths().size();
    action->setVisible(used);
    // The path is filled in last, so a "%1" inside a file name is not mistaken for a place marker.
    if (used) action->setText(QString("&%1 %2").arg(index + 1).arg(QString::fromStdString(recent_.Paths()[index])));
  }
}

// Commands not listed here, such as new, open and exit, need no particular child and are enabled
// by default. Recent-file ids are enabled only when a stored path stands behind them.
bool CMainFrame::IsCommandEnabled(int id) const {
  switch (id) {
    case kCmdRunMacro: {
      QMdiSubWindow* active = area_->activeSubWindow();
      auto* console = active != nullptr ? dynamic_cast<CDVWView*>(active->widget()) : nullptr;
      return console != nullptr && console->CanRun();
    }
    case kCmdCompile:
    case kCmdFilePrint:
    case kCmdFilePrintPreview:
    case kCmdFileSave:
    case kCmdFileSaveAs:
    case kCmdEditUndo:
    case kCmdEditCut:
    case kCmdEditCopy:
    case kCmdEditPaste:
    case kCmdEditFind:
    case kCmdEditReplace:
      return ActiveSource() != nullptr;
    case kCmdEditRepeat:
      return ActiveEditor() != nullptr && ActiveEditor()->CanFindNext();
    case kCmdFileClose:
      return area_->activeSubWindow() != nullptr;
    default:
      if (id >= kCmdRecentFile1 && id < kCmdRecentFile1 + static_cast<int>(morvprog::kRecentFileCount))
        return static_cast<std::size_t>(id - kCmdRecentFile1) < recent_.Paths().size();
      return true;
  }
}

// OnCommand can be called without going through a menu, so the cases test their target again
// rather than rely on the enabled state. Leave a case with break, not return, or the refresh at
// the end is skipped.
void CMainFrame::OnCommand(int id) {
  QMdiSubWindow* active = area_->activeSubWindow();
  switch (id) {
    case kCmdRunMacro:
      if (auto* console = active != nullptr ? dynamic_cast<CDVWView*>(active->widget()) : nullptr) {
        console->OnRunCommand();
      }
      break;
    case kCmdCompile:
      if (morvui::CDVDoc* source = ActiveSource()) source->Compile();
      break;
    case kCmdStartDebug:
      StartDebug(0);
      break;
    case kCmdStopDebug:
      StopDebug();
      break;
    case kCmdFileNew:
      OnFileNew();
      break;
    case kCmdFileOpen: {
      const QString chosen = QFileDialog::getOpenFileName(
          this, QStringLiteral("Öffnen"), {}, QStringLiteral("Durvo Makros (*.dx);;Durvo Quelldateien (*.dv *.dvh)"));
      if (!chosen.isEmpty()) OpenDocument(chosen.toStdString());
      break;
    }
    case kCmdFileClose:
      // The child may refuse: a changed source asks its question first and stays open after
      // "Abbrechen".
      if (active != nullptr) active->close();
      break;
    case kCmdFileSave:
      // A path enters the recent list only after a successful save.
      if (morvui::CDVDoc* source = ActiveSource(); source != nullptr && source->Save()) Remember(source->Path());
      break;
    case kCmdFileSaveAs:
      if (morvui::CDVDoc* source = ActiveSource(); source != nullptr) {
        const std::string path = AskSavePath(*source);
        // An empty path means that the file dialog was cancelled; the document keeps its path and
        // nothing is written.
        if (path.empty()) break;
        const std::string old = source->Path();
        // Save takes no path of its own, so the new one is set first. If the save fails the old
        // path is put back, so that a later save does not go to the place that failed.
        source->SetPath(path);
        if (source->Save()) {
          Remember(path);
          if (active != nullptr) active->setWindowTitle(qvtwin::ToQString(path));
        } else {
          source->SetPath(old);
        }
      }
      break;
    case kCmdPrintSetup: {
      // Setup, printing and preview share printer_, so the choices made here hold for later print
      // jobs.
      QPrintDialog dialog(&printer_, this);
      dialog.setWindowTitle(QStringLiteral("Druckereinrichtung"));
      qvtwin::RunModal(dialog);
      break;
    }
    case kCmdFilePrint:
      PrintSource();
      break;
    case kCmdFilePrintPreview:
      PreviewSource();
      break;
    case kCmdExit:
      close();
      break;
    case kCmdEditUndo:
    case kCmdEditCut:
    case kCmdEditCopy:
    case kCmdEditPaste:
      if (morvui::CDVView* editor = ActiveEditor(); editor != nullptr) {
        if (id == kCmdEditUndo) editor->undo();
        if (id == kCmdEditCut) editor->cut();
        if (id == kCmdEditCopy) editor->copy();
        if (id == kCmdEditPaste) editor->paste();
      }
      break;
    case kCmdEditFind:
      if (morvui::CDVView* editor = ActiveEditor(); editor != nullptr) editor->OnSearchCommand();
      break;
    case kCmdEditRepeat:
      if (morvui::CDVView* editor = ActiveEditor(); editor != nullptr) editor->FindNext();
      break;
    case kCmdEditReplace:
      if (ActiveEditor() == nullptr) break;
      // The dialog is made at the first use and then kept, with its texts. It gets a function
      // rather than an editor, so it follows the user to whichever source is active when a button
      // is pressed.
      if (replace_ == nullptr) replace_ = new CReplaceDialog(this, [this] { return ActiveEditor(); });
      replace_->show();
      replace_->raise();
      break;
    case kCmdHtmlHelp:
    default:
      if (id >= kCmdRecentFile1 && id < kCmdRecentFile1 + static_cast<int>(morvprog::kRecentFileCount)) {
        const auto index = static_cast<std::size_t>(id - kCmdRecentFile1);
        if (index >= recent_.Paths().size()) break;
        // The path is copied because OpenDocument reorders the list through Remember, and a
        // reference into the list could then name another file.
        const std::string path = recent_.Paths()[index];
        if (OpenDocument(path) == nullptr) {
          // A file that went away leaves the list.
          recent_.Remove(path);
          recent_.Save(platform::Profile(kDvwProfileKey));
        }
      }
      break;
  }
  UpdateCommands();
}

void CMainFrame::PrintSource() {
  morvui::CDVView* editor = ActiveEditor();
  if (editor == nullptr) return;
  QPrintDialog dialog(&printer_, this);
  dialog.setWindowTitle(QStringLiteral("Drucken"));
  if (qvtwin::RunModal(dialog) != QDialog::Accepted) return;
  editor->print(&printer_);
}

void CMainFrame::PreviewSource() {
  morvui::CDVView* editor = ActiveEditor();
  if (editor == nullptr) return;
  QPrintPreviewDialog preview(&printer_, this);
  preview.setWindowTitle(QStringLiteral("Seitenansicht"));
  // Its own size is a tool bar's: the page is shown as large as the frame.
  preview.resize(size());
  // The preview asks for the pages whenever it has to draw them anew, for instance after a change
  // of paper, so the editor prints into the printer it is handed. With the editor as context the
  // connection ends when the editor does.
  connect(&preview, &QPrintPreviewDialog::paintRequested, editor,
          [editor](QPrinter* printer) { editor->print(printer); });
  qvtwin::RunModal(preview);
}

CDVWDoc* CMainFrame::ActiveProgram() const {
  QMdiSubWindow* active = area_->activeSubWindow();
  auto* console = active != nullptr ? dynamic_cast<CDVWView*>(active->widget()) : nullptr;
  return console != nullptr ? console->Document() : nullptr;
}

morvui::CDVDoc* CMainFrame::ActiveSource() const {
  QMdiSubWindow* active = area_->activeSubWindow();
  auto* editor = active != nullptr ? dynamic_cast<morvui::CDVView*>(active->widget()) : nullptr;
  return editor != nullptr ? editor->Document() : nullptr;
}

// Only ".dv" and ".dvh", in upper or lower case, lead to an editor; a path with any other
// extension, or none, is tried as a compiled program.
QMdiSubWindow* CMainFrame::OpenDocument(const std::string& path) {
  const std::string extension = UpperExtension(path);
  if (extension == ".DV" || extension == ".DVH") {
    // A source that is already open is brought to the front instead of being loaded twice, so two
    // documents do not compete for one file.
    if (morvui::CDVView* open = morvui::FindSourceFrame(*area_, path); open != nullptr) {
      auto* frame = static_cast<QMdiSubWindow*>(open->Frame());
      area_->setActiveSubWindow(frame);
      Remember(path);
      return frame;
    }
    auto source = std::make_unique<morvui::CDVDoc>(morvui::DvVariant::kWorkbench, *this);
    morvui::CDVView* view = morvui::OpenDvFrame(*area_, *source);
    // The editor window exists before the text is loaded, so a failed load has to close it again.
    // The close question is not installed yet, and this close goes through unasked. A message
    // appears only when the load gave a reason.
    if (std::string failure; !source->Load(path, &failure)) {
      view->Frame()->close();
      if (!failure.empty()) QVTMessageBox(failure.c_str(), kMbOk | kMbIconStop);
      return nullptr;
    }
    view->Frame()->setWindowTitle(qvtwin::ToQString(path));
    view->Frame()->installEventFilter(new SourceCloseQuestion(*view));
    auto* frame = static_cast<QMdiSubWindow*>(view->Frame());
    // Ownership leaves this function here. The source pointer must not be used afterwards; the
    // frame was therefore fetched from the view beforehand.
    morvui::DeleteWithLastView(std::move(source));
    Remember(path);
    return frame;
  }
  // The document stays local until Open has succeeded, so a file that cannot be read leaves no
  // entry in programs_.
  auto program = std::make_unique<CDVWDoc>(*this);
  if (!program->Open(path)) return nullptr;
  // Taken before the move. The vector holds pointers, so the reference stays good when programs_
  // grows.
  CDVWDoc& document = *program;
  programs_.push_back(std::move(program));
  CDVWView* console = CreateConsoleFrame(document);
  Remember(path);
  // setWidget made the MDI frame the console's parent, which is what allows the cast.
  return console != nullptr ? static_cast<QMdiSubWindow*>(console->parentWidget()) : nullptr;
}

QMdiSubWindow* CMainFrame::OnFileNew() {
  auto source = std::make_unique<morvui::CDVDoc>(morvui::DvVariant::kWorkbench, *this);
  morvui::CDVView* view = morvui::OpenDvFrame(*area_, *source);
  view->Frame()->installEventFilter(new SourceCloseQuestion(*view));
  morvui::DeleteWithLastView(std::move(source));
  UpdateCommands();
  return static_cast<QMdiSubWindow*>(view->Frame());
}

// The new document has no view and an empty path, and the empty path is what keeps
// ForgetProgramWithoutViews from dropping it.
CDVWDoc& CMainFrame::NewAutomationDocument() {
  programs_.push_back(std::make_unique<CDVWDoc>(*this));
  return *programs_.back();
}

CDVWView* CMainFrame::CreateConsoleFrame(CDVWDoc& document) {
  auto* frame = new CChildFrame;
  auto* console = new CDVWView(document);
  frame->setWidget(console);
  area_->addSubWindow(frame);
  frame->setWindowTitle(document.Path().empty() ? QStringLiteral("Durvo Makro") : qvtwin::ToQString(document.Path()));
  morvui::PlaceInsideArea(*area_, *frame, QSize(640, 400));
  frame->show();
  console->CalcTextMetrics();
  console->setFocus();
  // The destroyed signal comes when the console's own part is already gone, so the handler uses
  // only the frame. The rest waits for the event loop: during the deletion the MDI child can still
  // be listed, and the test for an empty area would fail.
  console_watches_.push_back(connect(console, &QObject::destroyed, this, [this] {
    ForgetProgramWithoutViews();
    QTimer::singleShot(0, this, [this] {
      UpdateCommands();
      // Started with arguments: the console closing at the program's end ends the workbench.
      if (started_with_arguments_ && area_->subWindowList().isEmpty()) close();
    });
  }));
  return console;
}

void CMainFrame::ForgetProgramWithoutViews() {
  // Documents opened from a file go with their last console; automation documents stay.
  std::erase_if(programs_, [](const std::unique_ptr<CDVWDoc>& document) {
    // All three conditions count: a document with a second console stays, and so does one without
    // a path or with a DocName. A program opened from "a.dx" with no DocName goes once its views
    // are gone.
    return document->Views().empty() && !document->Path().empty() && document->DocName().empty();
  });
}

bool CMainFrame::ShowMainWindow() {
  showNormal();
  return true;
}

morvui::CDVView* CMainFrame::CreateFrame(morvui::CDVDoc& document) { return morvui::OpenDvFrame(*area_, document); }

// A cancelled dialog gives an empty string, which OnCommand takes as giving up.
std::string CMainFrame::AskSavePath(morvui::CDVDoc&) {
  const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("Speichern unter"), {},
                                                      QStringLiteral("Durvo Quelldateien (*.dv)"));
  return chosen.toStdString();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  area_->closeAllSubWindows();
  // A source whose question was answered with "Abbrechen" keeps the workbench open.
  for (QMdiSubWindow* child : area_->subWindowList()) {
    // A closed child may still be in the list until its deletion is carried out, so visibility,
    // not an empty list, shows whether one refused.
    if (child->isVisible()) {
      event->ignore();
      return;
    }
  }
  QMainWindow::closeEvent(event);
}
