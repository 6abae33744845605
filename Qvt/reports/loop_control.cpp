// The run object: events, defaults, controls and the end of a run.
#include "Qvt/reports/loop_control.h"

#include "Qvt/app/qvt_app.h"
#include "Qvt/qvt_app.h"
#include "Qvt/reports/qvt_loop.h"
#include "Qvt/worker/qvt_thread.h"
#include <utility>

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/app/dv_app_server.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/files/file_handle.h"

QVTLoopControlWnd::QVTLoopControlWnd() = default;

// ReleaseRun clears appUse_, so a use is given back here only when the run was never released.
QVTLoopControlWnd::~QVTLoopControlWnd() {
  if (appUse_ != nullptr) appUse_->Release();
}

// The deleter calls Release instead of delete, so the pointer stands for one counted use. Each
// call makes a separate group of copies with its own use: two calls take two.
std::shared_ptr<QVTLoopControlWnd> QVTLoopControlWnd::Share(QVTLoopControlWnd* run) {
  run->AddRef();
  return std::shared_ptr<QVTLoopControlWnd>(run, [](QVTLoopControlWnd* r) { r->Release(); });
}

void QVTLoopControlWnd::SetLoop(CQVTLoop* loop) {
  std::lock_guard<std::mutex> lock(loopMutex_);
  loop_.store(loop, std::memory_order_relaxed);
}

// Taking the lock makes this wait for a control of another thread that is still inside WithLoop;
// after it, such controls find null and do nothing.
void QVTLoopControlWnd::LoopEnded() {
  std::lock_guard<std::mutex> lock(loopMutex_);
  loop_.store(nullptr, std::memory_order_relaxed);
}

void QVTLoopControlWnd::SetApp(QVTBaseApp* app) {
  // The same application again changes nothing; otherwise the old use would be released before the
  // new one is taken, and could be the last.
  if (app == app_) return;
  if (appUse_ != nullptr) appUse_->Release();
  app_ = app;
  auto* running = dynamic_cast<QVTApp*>(app);
  appUse_ = running != nullptr ? &running->Uses() : nullptr;
  if (appUse_ != nullptr) appUse_->AddRef();
}

// False means either no living parent or an answer of 0; in both cases the caller runs its
// default.
bool QVTLoopControlWnd::Offer(int code, const void* argument) {
  return ParentAlive() && parent_->Call(code, const_cast<void*>(argument), nullptr) != 0;
}

int QVTLoopControlWnd::AcceptRecord() {
  if (!ParentAlive()) return 1;
  // Any nonzero answer becomes 1, a negative one too, so a parent cannot abort through this event;
  // that takes an override.
  return parent_->Call(kEventRecordRead, nullptr, nullptr) != 0 ? 1 : 0;
}

int QVTLoopControlWnd::ReleaseRun() {
  // The exchange clears the pointer before the call, so the script's report is told once even if
  // ReleaseRun runs again.
  if (DVReportServer* server = std::exchange(scriptServer_, nullptr)) server->DVReportFinished();
  if (appUse_ != nullptr) appUse_->Release();
  appUse_ = nullptr;
  app_ = nullptr;
  return 1;
}

int QVTLoopControlWnd::PrepareRun() {
  if (params_ && params_->orderField == 0 && app_ != nullptr) {
    if (QVTMask* main = app_->Files().MaskAt(1); main != nullptr) {
      const MaskKeyTable& keys = main->FieldFace().KeyFieldTable();
      if (keys.KeyCount() > 0) {
        const DField* first = keys.GetKeyField(main->FieldFace(), 1);
        // Finds the field's number by comparing addresses, counting from 1, since 0 stands for no
        // order field. If the first key field is the mask's third field, orderField becomes 3;
        // without keys it stays 0.
        for (std::int32_t i = 1; i <= main->FieldCount(); ++i)
          if (main->FieldFace().FieldAt(i) == first) params_->orderField = i;
      }
    }
  }
  return 1;
}

int QVTLoopControlWnd::CreateProgressWindow(void* placeOver) {
  RunServices* services = GetRunServices();
  if (services == nullptr) return 0;
  view_ = services->CreateProgressView(*this, placeOver);
  // With a parent the answer is 0 although the window may have been made; view_ tells whether
  // there is one.
  return view_ != nullptr && parent_ == nullptr ? 1 : 0;
}

int QVTLoopControlWnd::BeginRun() { return RequestStart() == 1 ? 1 : 0; }

int QVTLoopControlWnd::RequestStart() {
  // The dialog's answer is not looked at: the result is 1 either way, and so is that of BeginRun
  // unless RequestStart is overridden.
  if (reportDialog_ != nullptr)
    SendRunToGui([this] { return reportDialog_->OnStartRun(*this, 1); });
  else
    ResumeLoop();
  return 1;
}

// ---- events ----

void QVTLoopControlWnd::OnLoopStart() {
  // Set before cancelPending_ is looked at below, while CancelFromWindow stores cancelPending_
  // before it looks at started_ again. Whichever thread comes second sees the other's value, so a
  // cancel is not lost between them.
  started_ = 1;
  if (!Offer(kEventLoopStart, nullptr)) DefaultStart();
  // A cancel of the window that came before the run had started takes effect now.
  if (cancelPending_.exchange(false)) AbortLoop();
}

void QVTLoopControlWnd::OnLoopPaused() {
  if (!Offer(kEventLoopPaused, nullptr)) DefaultPaused();
}
void QVTLoopControlWnd::OnNoNextRecord() {
  if (!Offer(kEventNoNextRecord, nullptr)) DefaultNoNextRecord();
}
void QVTLoopControlWnd::OnNoPreviousRecord() {
  if (!Offer(kEventNoPreviousRecord, nullptr)) DefaultNoPreviousRecord();
}
void QVTLoopControlWnd::OnRecordSkipped() {
  if (!Offer(kEventRecordSkipped, nullptr)) DefaultSkipped();
}
void QVTLoopControlWnd::OnNothingRead() {
  if (!Offer(kEventNothingRead, nullptr)) DefaultNothingRead();
}
void QVTLoopControlWnd::OnSortIndexFault() {
  if (!Offer(kEventSortIndexFault, nullptr)) DefaultSortIndexFault();
}
void QVTLoopControlWnd::OnRecordRead(const SString& key) {
  if (!Offer(kEventRecordRead, key.GetData())) SetReadText(key);
}
void QVTLoopControlWnd::OnRecordFound(const SString& key) { SetFoundText(key); }

void QVTLoopControlWnd::OnRecordReady() {
  // Done before the offer, so it also applies when the parent takes the event. OnRecord then does
  // not run, and its command Next is not set here.
  if (params_ && params_->writeMode < 2) WithLoop([](CQVTLoop& loop) { loop.ClearPositionLink(); });
  if (!Offer(kEventRecordReady, nullptr)) OnRecord();
}

void QVTLoopControlWnd::OnLoopAborted() {
  // The answer is ignored, unlike with most events: a parent can watch the end but not keep
  // OnAborted from closing the run.
  Offer(kEventLoopAborted, nullptr);
  OnAborted();
}

void QVTLoopControlWnd::OnLoopFinished() {
  Offer(kEventLoopFinished, nullptr);
  OnFinished();
}

// ---- defaults ----

void QVTLoopControlWnd::DefaultStart() {
  // Only sets the command, without a resume, and replaces whatever command stood before. An abort
  // at the start must therefore come after it.
  WithLoop([](CQVTLoop& loop) { loop.SetCommand(LoopCommand::First); });
}
void QVTLoopControlWnd::DefaultPaused() { Command(LoopCommand::Next); }
void QVTLoopControlWnd::DefaultNoNextRecord() { Command(LoopCommand::Finish); }
void QVTLoopControlWnd::DefaultNoPreviousRecord() { Command(LoopCommand::Finish); }
void QVTLoopControlWnd::DefaultSkipped() { Command(LoopCommand::Next); }

void QVTLoopControlWnd::DefaultNothingRead() {
  if (RunServices* services = GetRunServices()) services->ShowMessage(kMessageNothingRead);
  Command(LoopCommand::Finish);
}

void QVTLoopControlWnd::DefaultSortIndexFault() {
  if (RunServices* services = GetRunServices()) services->ShowMessage(kMessageSortIndexFault);
  Command(LoopCommand::Finish);
}

// ---- controls ----

void QVTLoopControlWnd::Command(LoopCommand command) {
  // Both calls run in one WithLoop, so the loop cannot end between them, and the command stands
  // before the loop is woken to act on it.
  WithLoop([command](CQVTLoop& loop) {
    loop.SetCommand(command);
    loop.Resume();
  });
}

void QVTLoopControlWnd::StartLoopThread() {
  if (RunServices* services = GetRunServices())
    if (MacroPacer* macro = services->Macro()) macro->Pause();
  WithLoop([](CQVTLoop& loop) { loop.Start(); });
}

void QVTLoopControlWnd::ResumeLoop() {
  WithLoop([](CQVTLoop& loop) { loop.Resume(); });
}
void QVTLoopControlWnd::ContinueLoop() { Command(LoopCommand::Next); }
void QVTLoopControlWnd::DeleteAndContinue() { Command(LoopCommand::DeleteNext); }

void QVTLoopControlWnd::AbortLoop() {
  // Before the start event the request is dropped, not kept; CancelFromWindow is the way that
  // remembers it.
  if (started_ == 1) Command(LoopCommand::Abort);
}

void QVTLoopControlWnd::FinishLoop() {
  if (started_ == 1) Command(LoopCommand::Finish);
}

void QVTLoopControlWnd::CancelFromWindow() {
  if (started_ == 1) {
    AbortLoop();
    return;
  }
  // Before the start event an abort would be lost (the start sets command First over
  // it), so the window's cancel is kept and applied at the start.
  cancelPending_ = true;
  // The start event may have come between the first test and the store above. The exchange hands
  // the pending cancel to one thread only, so this call and OnLoopStart do not both abort.
  if (started_ == 1 && cancelPending_.exchange(false)) AbortLoop();
}

// ---- texts ----

void QVTLoopControlWnd::SetReadText(const SString& text) {
  std::lock_guard<std::mutex> lock(textMutex_);
  readText_ = text.GetData() != nullptr ? text.GetData() : "";
}

void QVTLoopControlWnd::SetFoundText(const SString& text) {
  std::lock_guard<std::mutex> lock(textMutex_);
  foundText_ = text.GetData() != nullptr ? text.GetData() : "";
}

void QVTLoopControlWnd::GetTexts(std::string& read, std::string& found) const {
  {
    std::lock_guard<std::mutex> lock(textMutex_);
    read = readText_;
    found = foundText_;
  }
  // Asks for new texts only once the present ones are copied; the member is mutable because this
  // method is const.
  keyTextWanted_ = true;
}

bool QVTLoopControlWnd::TakeKeyTextWanted() {
  // With such a parent the flag is left as it is, since every record's text is wanted.
  if (parent_ != nullptr && parentShowsKeyText_) return true;
  // Looked at before it is taken: the exchange would cost every record a locked
  // instruction, though the texts are wanted only every 150 ms.
  return keyTextWanted_.load(std::memory_order_relaxed) && keyTextWanted_.exchange(false);
}

int QVTLoopControlWnd::ShowHitsSetting() const {
  return program_ != nullptr ? program_->Settings().showHits : 0;
}

// ---- work and end ----

void QVTLoopControlWnd::OnRecord() {
  // The loop thread is the caller and simply goes on: no resume.
  WithLoop([](CQVTLoop& loop) {
    loop.ResetNew();
    loop.SetCommand(LoopCommand::Next);
  });
}

void QVTLoopControlWnd::OnAborted() {
  SendRunToGui([this] {
    OnCloseRun();
    return std::intptr_t{0};
  });
}

void QVTLoopControlWnd::OnFinished() {
  SendRunToGui([this] {
    OnCloseRun();
    return std::intptr_t{0};
  });
}

void QVTLoopControlWnd::OnCloseRun() {
  // A second close would release a use that the creator no longer holds.
  if (closed_) return;
  closed_ = true;
  // The order matters: Release at the end may free this object, so everything that touches members
  // or calls the virtual MacroMayGoOn has to come before it.
  ReleaseRun();
  view_.reset();
  if (RunServices* services = GetRunServices())
    if (MacroPacer* macro = services->Macro(); macro != nullptr && MacroMayGoOn()) macro->Go();
  // The creator's use; the loop still holds its own while it is inside the run.
  Release();
}

FileHandle* QVTLoopControlWnd::CreateOutputFile(const char* name, int bufferSize) {
  try {
    FileDelete(name);
    FileCreate(name);
    // The unique_ptr frees the handle if Open throws; on success release passes ownership to the
    // caller, who must delete it.
    auto file = std::make_unique<FileHandle>();
    file->Open(name, 16, bufferSize);
    return file.release();
  } catch (const QVTError& error) {
    FatalError(error);
  }
}

void QVTLoopControlWnd::GotoRecord(std::int64_t link) {
  WithLoop([link](CQVTLoop& loop) {
    // The link has to be in place before the command that uses it, and both before the loop wakes.
    loop.SetGotoLink(link);
    loop.SetCommand(LoopCommand::Goto);
    loop.Resume();
  });
}

std::intptr_t QVTLoopControlWnd::Call(int /*code*/, void* /*first*/, void* /*second*/) { return 0; }

bool QVTLoopControlWnd::IsWindowEnabled() const {
  // Without a progress window the answer is false, so ClosesOnRequest is false too.
  if (view_) return view_->IsEnabled();
  return false;
}

void QVTLoopControlWnd::SendClose() {
  // With a window the request goes to the view; without one the run is cancelled directly, which
  // also works before the start event.
  if (view_)
    view_->RequestClose();
  else
    CancelFromWindow();
}
