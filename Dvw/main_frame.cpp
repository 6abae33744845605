#include "Dvw/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <cctype>

#include "Dvw/dvw_view.h"
#include "Morv/ui/script/dv_frame.h"
#include "Morv/ui/script/dv_view.h"
#include "Qvtappl/program/main_window.h"
#include "debugger/entry_points.h"
#include "platform/window/text.h"

namespace {

std::string UpperExtension(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t separator = path.find_last_of("/\\");
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return {};
  std::string extension = path.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return extension;
}

}  // namespace

CMainFrame::CMainFrame() : area_(new QMdiArea(this)) {
  setWindowTitle(QStringLiteral("DVW"));
  setCentralWidget(area_);
  statusBar();
  CreateMenus();
  connect(area_, &QMdiArea::subWindowActivated, this, [this] { UpdateCommands(); });
  SetQVTMainWnd(this);
  resize(900, 640);
}

CMainFrame::~CMainFrame() {
  // Consoles still to be deleted (closed, deletion pending) go after this frame's part.
  for (const QMetaObject::Connection& watch : console_watches_) disconnect(watch);
  SetQVTMainWnd(nullptr);
  // The windows go before the documents they show.
  for (QMdiSubWindow* child : area_->subWindowList()) delete child;
  programs_.clear();
}

void CMainFrame::CreateMenus() {
  auto add = [this](QMenu* menu, int id, const QString& text, const QKeySequence& key = {}) {
    QAction* action = menu->addAction(text);
    if (!key.isEmpty()) action->setShortcut(key);
    if (id != 0) {
      connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
      actions_.emplace_back(id, action);
    }
    return action;
  };
  QMenu* file = menuBar()->addMenu(QStringLiteral("&Datei"));
  connect(add(file, 0, QStringLiteral("&Neu"), QKeySequence(Qt::CTRL | Qt::Key_N)), &QAction::triggered, this,
          [this] { OnFileNew(); });
  connect(add(file, 0, QStringLiteral("Ö&ffnen..."), QKeySequence(Qt::CTRL | Qt::Key_O)), &QAction::triggered, this,
          [this] {
            const QString chosen = QFileDialog::getOpenFileName(
                this, QStringLiteral("Öffnen"), {},
                QStringLiteral("Durvo Makros (*.dx);;Durvo Quelldateien (*.dv *.dvh)"));
            if (!chosen.isEmpty()) OpenDocument(chosen.toStdString());
          });
  connect(add(file, 0, QStringLiteral("S&peichern")), &QAction::triggered, this, [this] {
    if (morvui::CDVDoc* source = ActiveSource()) source->Save();
  });
  add(file, kCmdRunMacro, QStringLiteral("Makro &starten"));
  add(file, kCmdCompile, QStringLiteral("&Compilieren"));
  file->addSeparator();
  add(file, kCmdStartDebug, QStringLiteral("&Debugger starten"));
  add(file, kCmdStopDebug, QStringLiteral("Debugger stoppen"));
  file->addSeparator();
  connect(add(file, 0, QStringLiteral("&Beenden")), &QAction::triggered, this, [this] { close(); });
  QMenu* help = menuBar()->addMenu(QStringLiteral("&?"));
  connect(add(help, 0, QStringLiteral("Inf&o über DVW...")), &QAction::triggered, this,
          [this] { QMessageBox::about(this, QStringLiteral("Info über DVW"), QStringLiteral("DVW, Version 1.0")); });
  add(help, kCmdHtmlHelp, QStringLiteral("HTML-Hilfe"));
  UpdateCommands();
}

void CMainFrame::UpdateCommands() {
  for (auto& [id, action] : actions_) action->setEnabled(IsCommandEnabled(id));
}

bool CMainFrame::IsCommandEnabled(int id) const {
  switch (id) {
    case kCmdRunMacro: {
      QMdiSubWindow* active = area_->activeSubWindow();
      auto* console = active != nullptr ? dynamic_cast<CDVWView*>(active->widget()) : nullptr;
      return console != nullptr && console->CanRun();
    }
    case kCmdCompile:
      return ActiveSource() != nullptr;
    default:
      return true;
  }
}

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
    case kCmdHtmlHelp:
    default:
      break;
  }
  UpdateCommands();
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

QMdiSubWindow* CMainFrame::OpenDocument(const std::string& path) {
  const std::string extension = UpperExtension(path);
  if (extension == ".DV" || extension == ".DVH") {
    auto source = std::make_unique<morvui::CDVDoc>(morvui::DvVariant::kWorkbench, *this);
    morvui::CDVView* view = morvui::OpenDvFrame(*area_, *source);
    if (!source->Load(path)) {
      view->Frame()->close();
      return nullptr;
    }
    view->Frame()->setWindowTitle(qvtwin::ToQString(path));
    auto* frame = static_cast<QMdiSubWindow*>(view->Frame());
    morvui::DeleteWithLastView(std::move(source));
    UpdateCommands();
    return frame;
  }
  auto program = std::make_unique<CDVWDoc>(*this);
  if (!program->Open(path)) return nullptr;
  CDVWDoc& document = *program;
  programs_.push_back(std::move(program));
  CDVWView* console = CreateConsoleFrame(document);
  UpdateCommands();
  return console != nullptr ? static_cast<QMdiSubWindow*>(console->parentWidget()) : nullptr;
}

QMdiSubWindow* CMainFrame::OnFileNew() {
  auto source = std::make_unique<morvui::CDVDoc>(morvui::DvVariant::kWorkbench, *this);
  morvui::CDVView* view = morvui::OpenDvFrame(*area_, *source);
  morvui::DeleteWithLastView(std::move(source));
  UpdateCommands();
  return static_cast<QMdiSubWindow*>(view->Frame());
}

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
  frame->resize(640, 400);
  frame->show();
  console->CalcTextMetrics();
  console->setFocus();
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
    return document->Views().empty() && !document->Path().empty() && document->DocName().empty();
  });
}

bool CMainFrame::ShowMainWindow() {
  showNormal();
  return true;
}

morvui::CDVView* CMainFrame::CreateFrame(morvui::CDVDoc& document) { return morvui::OpenDvFrame(*area_, document); }

std::string CMainFrame::AskSavePath(morvui::CDVDoc&) {
  const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("Speichern unter"), {},
                                                      QStringLiteral("Durvo Quelldateien (*.dv)"));
  return chosen.toStdString();
}

std::intptr_t CMainFrame::OnCallBack(int code, void* a) {
  // The workbench serves 2200 and 2217 (2201 never comes here); everything else answers a.
  if (code == kCallRun || code == kCallRunModal) return CallBackFrame::OnCallBack(code, a);
  return reinterpret_cast<std::intptr_t>(a);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  area_->closeAllSubWindows();
  QMainWindow::closeEvent(event);
}
