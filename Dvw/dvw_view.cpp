/*
 * Runs a document's program in a console widget and closes it down with the sub-window around it.
 * A start is posted as a message, comes back through OnMessage and hands the program this view,
 * while typed keys are passed on as input bytes. The running flag decides whether a start or a
 * stop does anything. Closing the frame, destroying the view and replacing the document's program
 * all end in StopProgram.
 */
#include "Dvw/dvw_view.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

#include "Dvrun/host/mac_macro.h"
#include "Dvw/dvw_doc.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtcom/store/qvterror.h"
#include "debugger/debugger.h"
#include "debugger/entry_points.h"
#include "platform/window/text.h"

namespace {

constexpr char kConsoleEntry[] = "MacMain";

}  // namespace

CDVWView::CDVWView(CDVWDoc& document, QWidget* parent) : QWidget(parent), document_(&document) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setAutoFillBackground(true);
  document.AddView(this);
  SetWindow(this, Id());
  SetNextCallBack(document.MainCallBack());
  CalcTextMetrics();
}

CDVWView::~CDVWView() {
  // The running program was handed this view, so it has to end before the view goes.
  StopProgram();
  if (document_ != nullptr) document_->RemoveView(this);
}

bool CDVWView::CanRun() const { return document_ != nullptr && document_->Program() != nullptr && !IsRunning(); }

void CDVWView::OnRunCommand() { qvtwin::PostMessage(Id(), kMsgStartProgram, 0, 0); }

void CDVWView::StartProgram() {
  // Checked on arrival, since the program may have gone after the message was posted, and a second
  // start message may find it already running.
  if (document_ == nullptr || document_->Program() == nullptr || IsRunning()) return;
  dvrun::MacMacro* program = document_->Program();
  try {
    // Thrown into the catch below, so a missing entry is shown in the same way as a failed start.
    if (program->FindFunction(kConsoleEntry) == 0) throw QVTError((std::string("Symbol not found ") + kConsoleEntry).c_str());
    SetCloseWhenDone(document_->StartedWithArguments());
    SetRunning(true);
    program->Run(kConsoleEntry, this);
  } catch (const QVTError& error) {
    // Nothing runs and nothing will report an end.
    SetRunning(false);
    QVTMessageBox(error.ErrorText().GetData(), kMbOk | kMbIconStop, this);
  }
}

void CDVWView::StopProgram() {
  // A closing frame stops the program and the view's destructor asks again; the second call finds
  // nothing running and returns.
  if (!IsRunning() || document_ == nullptr || document_->Program() == nullptr) return;
  // A program that stands at a stop of the debugger holds the run time's thread until
  // the debugger's window, served by this thread, lets it go: the debugger goes first,
  // or the end waited for below would never come.
  if (auto* debugger = static_cast<dvdebug::Debugger*>(GetDebug());
      debugger != nullptr && debugger->session().script_waiting()) {
    StopDebug();
  }
  document_->Program()->Terminate();
  SetRunning(false);
}

std::intptr_t CDVWView::OnMessage(std::uint32_t message, std::uintptr_t, std::intptr_t) {
  switch (message) {
    case kMsgStartProgram:
      StartProgram();
      return 0;
    case qvtwin::kWmClose:
      if (QWidget* frame = parentWidget(); frame != nullptr) {
        // The sub-window's frame when there is one.
        for (QWidget* up = frame; up != nullptr; up = up->parentWidget()) {
          // Closing the sub-window instead of this widget takes the frame along and lets
          // CChildFrame::closeEvent stop the program.
          if (auto* child = qobject_cast<QMdiSubWindow*>(up)) {
            child->close();
            return 0;
          }
        }
      }
      close();
      return 0;
    default:
      return 0;
  }
}

void CDVWView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  Paint(painter, event->rect());
}

void CDVWView::keyPressEvent(QKeyEvent* event) {
  const std::string typed = qvtwin::FromQString(event->text());
  // Keys that yield no text, such as the arrows, are left to the base class.
  if (typed.empty()) {
    QWidget::keyPressEvent(event);
    return;
  }
  // A key event with the text "a" and a count of 3 becomes one AddInput call with 97 and 3; a
  // count below 1 is raised to 1. The cast keeps bytes above 127 from turning negative.
  for (char c : typed) AddInput(static_cast<unsigned char>(c), std::max(event->count(), 1));
  event->accept();
}

void CDVWView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  CalcTextMetrics();
}

CChildFrame::CChildFrame(QWidget* parent) : QMdiSubWindow(parent) { setAttribute(Qt::WA_DeleteOnClose); }

void CChildFrame::closeEvent(QCloseEvent* event) {
  if (auto* view = qobject_cast<QWidget*>(widget()); view != nullptr) {
    if (auto* console = dynamic_cast<CDVWView*>(view)) console->StopProgram();
  }
  QMdiSubWindow::closeEvent(event);
}
