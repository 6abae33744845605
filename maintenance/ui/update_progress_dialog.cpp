// The check's window: the two framed text fields, the step above the table.
#include "maintenance/ui/update_progress_dialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "Qvtappl/ui/callback_frame.h"
#include "platform/window/dialog.h"
#include "platform/window/ids.h"

namespace qvtserv {
namespace {

// Gives the table check a small modeless window, reached through the view interface. The object
// installs itself when constructed and puts the former view back when destroyed; the dialog exists
// only between Open and Close. Each change is followed by a round of event handling, because the
// check keeps the GUI thread busy.
QLabel* UpdateProgressField(int id) {
  auto* field = new QLabel;
  field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  field->setMinimumWidth(220);
  qvtwin::SetControlId(field, id);
  return field;
}

// The host's main window as the owner, or null.
QWidget* UpdateProgressOwner() {
  qvtwin::MessageTarget* target = MainWindowTarget();
  return target != nullptr ? target->Widget() : nullptr;
}

}  // namespace

// Nested windows must be destroyed in reverse order, or an outdated view is put back.
UpdateProgressWindow::UpdateProgressWindow() : previous_(SetUpdateProgressView(this)) {}

UpdateProgressWindow::~UpdateProgressWindow() {
  SetUpdateProgressView(previous_);
  Close();
}

void UpdateProgressWindow::Open() {
  // Opening again replaces and deletes a dialog still open.
  window_ = std::make_unique<qvtwin::Dialog>(kUpdateProgressTemplate, UpdateProgressOwner());
  window_->setWindowTitle("Programmupdate");
  auto* layout = new QVBoxLayout(window_.get());
  layout->addWidget(UpdateProgressField(kUpdateStepField));
  layout->addWidget(UpdateProgressField(kUpdateTableField));
  window_->ShowModeless();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void UpdateProgressWindow::ShowField(int control, const std::string& text) {
  if (window_ == nullptr) return;
  window_->SetItemText(control, text);
  // User input is served too, so other handlers can run inside this call.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void UpdateProgressWindow::Close() { window_.reset(); }

}  // namespace qvtserv
