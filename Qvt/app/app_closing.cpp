// The closing question of a running application and its face to closing everything.
#include "Qvt/app/app_closing.h"

#include <cstdlib>

#include "Qvt/app/qvt_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/program/message_box.h"

namespace {

bool endsWithoutQuestions = false;  // GUI thread only

}  // namespace

int AppClosing::CanClose(int flag) { return app_.Links().Questions().CanClose(flag); }

bool AppClosing::HasBaseWindow() const { return app_.Links().Window() != nullptr; }

bool AppClosing::ClosesOnRequest() const { return app_.Links().Questions().ClosesOnRequest(); }

void AppClosing::SendClose() { app_.Links().SendClose(); }

int AppClosing::Answer(int quiet) {
  if (documentChange_) {
    if (quiet == 0) {
      if (RunningAppShell* shell = GetRunningAppShell()) shell->Beep();
      QVTMessageBox(kTextNoCancelInChange, kMbIconExclamation, app_.BaseWindow());
    }
    return 0;
  }
  const std::int32_t mode = app_.State().Mode();
  if (mode == 0 || mode == 1 || confirmed_) return 1;
  return AskDiscard(quiet != 0) == kIdYes ? 1 : 0;
}

int AppClosing::AskDiscard(bool quiet) {
  const DField* cancelEdit = app_.Parameters().FileParameter("dpcanceledit");
  const bool asks = cancelEdit != nullptr && cancelEdit->GetData() != nullptr && std::atoi(cancelEdit->GetData()) != 0;
  if (!asks || !app_.Links().Questions().IsChanged() || endsWithoutQuestions) return kIdYes;
  if (quiet) return kIdNo;
  if (RunningAppShell* shell = GetRunningAppShell()) shell->Beep();
  const int answer = QVTMessageBox(kTextDiscardQuestion, kMbYesNo | kMbIconInformation, app_.BaseWindow());
  // The end of the session cancelled the question: its cancel is no "Nein" that keeps
  // the program.
  return endsWithoutQuestions ? kIdYes : answer;
}

void AppClosing::EndWithoutQuestions(bool on) { endsWithoutQuestions = on; }
