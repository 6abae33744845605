/*
 * Plays queued macro steps on the GUI thread, at idle time. OpenFile reads and parses a file,
 * appends its steps to queue_ and calls Go, which sets running_ and starts a timer; OnIdle then
 * takes the head and runs the handler for its kind until the queue is empty or the run is paused
 * or cancelled. queue_, running_ and cancels_ are guarded by lock_, and Go and Cancel post their
 * timer and window work to the player's thread when called from another. Steps can open event
 * loops, so inIdle_ blocks nested steps.
 */
#include "Qvt/makro/makro_player.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <iterator>
#include <vector>

#include "Qvt/makro/makro_keys.h"
#include "Qvt/makro/makro_parser.h"
#include "Qvt/makro/makro_windows.h"
#include "Qvtcom/text/trim_split.h"
#include "platform/base/hook_registry.h"
#include "platform/files/folder.h"
#include "platform/files/read_plain_file.h"
#include "platform/window/text.h"

namespace {

// Players are made and go on the GUI thread, so the one going clears the slot only while
// it still names it, and no later player is lost.
struct CurrentPlayerHook {
  using Value = QVTMakro*;
  static constexpr char kName[] = "qvt.makro_player";
};

// Larger files are no macros a person wrote; reading them whole would only waste memory.
constexpr std::int64_t kMakroMaxFile = 1 << 20;

std::string CannotOpen(const std::string& name) {
  // The literal is split after \xF6 because the following f would be read as another hex digit.
  return "Kann das Makro \"" + name + "\" nicht \xF6" "ffnen";
}

bool HasExtension(const std::string& name) {
  const std::size_t slash = name.find_last_of("\\/");
  const std::size_t dot = name.rfind('.');
  // A dot counts only behind the last separator: "mak.dir/start" has no extension and gets ".MAC"
  // in OpenFile.
  return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

// A macro that a macro starts is named by the macro's author: only a plain name.
bool IsPlainMacroName(const std::string& name) {
  // FindChained appends the name to a folder, so separators, a drive colon and ".." are refused.
  // The test for ".." is a plain search and turns away "a..b" as well.
  if (name.empty() || name.find("..") != std::string::npos) return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == '\\' || c == '/' || c == ':') return false;
  }
  return true;
}

// The whole file, a plain one only; one longer than a macro may be reads as one byte too
// many, which its caller refuses.
std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::string text;
  const platform::FileStatus status = platform::ReadPlainFile(path, kMakroMaxFile, &text);
  // Only the length of this filler matters: it makes OpenFile report a file that is too large
  // rather than one that cannot be opened.
  if (status.code() == platform::FileCode::kInvalidArgument) return std::string(static_cast<std::size_t>(kMakroMaxFile) + 1, '\0');
  if (!status.ok()) return std::nullopt;
  return text;
}

// A menu item's text as macros name it: its first "&" removed, cut at the first tab.
std::string MenuItemText(const QAction* action) {
  std::string text = qvtwin::FromQString(action->text());
  // "&Open\tCtrl+O" becomes "Open". Only the first "&" goes, so "A && B" is named "A & B" in a
  // macro.
  if (const std::size_t amp = text.find('&'); amp != std::string::npos) text.erase(amp, 1);
  if (const std::size_t tab = text.find('\t'); tab != std::string::npos) text.resize(tab);
  return text;
}

}  // namespace

QVTMakro::QVTMakro() : idleTimer_(new QTimer(this)) {
  // A timer with interval 0 fires when the event loop has no other events waiting, so the program
  // can react to one step before the next is played.
  idleTimer_->setInterval(0);
  connect(idleTimer_, &QTimer::timeout, this, [this] {
    if (!OnIdle(0)) idleTimer_->stop();
  });
  platform::ProgramHooks().Install<CurrentPlayerHook>(this);
  if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
    connect(application, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { NoteFocus(now); });
}

void QVTMakro::NoteFocus(QWidget* now) {
  // Focus becomes null when the application loses it; the remembered widgets stay usable for
  // KeyTarget.
  if (now == nullptr) return;
  // The player's own windows never take a macro's keys.
  const QWidget* window = now->window();
  if (window == messageBar_.data() || (singleStep_ != nullptr && window == singleStep_.get())) return;
  constexpr std::size_t kKept = 8;
  // Drops deleted widgets and the earlier entry of this one, so each widget is listed once and the
  // most recent stands last.
  std::erase_if(recentFocus_, [now](const QPointer<QWidget>& kept) { return kept.isNull() || kept == now; });
  recentFocus_.emplace_back(now);
  if (recentFocus_.size() > kKept) recentFocus_.erase(recentFocus_.begin());
  if (waitingForFocus_) {
    waitingForFocus_ = false;
    KickIdle();
  }
}

// Takes the focus widget, else the most recently focused one that is visible and enabled, else the
// active window, which may be null. The second case has a side effect: it activates that window
// and gives the field the focus back.
QWidget* QVTMakro::KeyTarget() {
  if (QWidget* focus = QApplication::focusWidget()) return focus;
  for (auto kept = recentFocus_.rbegin(); kept != recentFocus_.rend(); ++kept) {
    QWidget* field = kept->data();
    if (field == nullptr || !field->isVisible() || !field->isEnabled()) continue;
    field->activateWindow();
    field->setFocus();
    return field;
  }
  return QApplication::activeWindow();
}

QVTMakro::~QVTMakro() {
  RemoveInputWatch();
  if (Current() == this) platform::ProgramHooks().Install<CurrentPlayerHook>(nullptr);
  // If a parent has already deleted the bar, the guarded pointer is null and the delete does
  // nothing.
  delete messageBar_.data();
}

QVTMakro* QVTMakro::Current() { return platform::ProgramHooks().Get<CurrentPlayerHook>(); }

void QVTMakro::SetMacroFolders(std::string general, std::string user) {
  generalFolder_ = std::move(general);
  userFolder_ = std::move(user);
}

void QVTMakro::SetMainWindow(QMainWindow* window) { mainWindow_ = window; }

void QVTMakro::CreateMsgDlg(QWidget* parent) {
  if (messageBar_ == nullptr) messageBar_ = new QVTMakroMsg(parent);
}

std::string QVTMakro::Open(const std::string& file, int singleStep) {
  // Only a start from outside resets the count. OnMakroExec calls OpenFile directly, so the count
  // grows along a chain of macros.
  chainDepth_ = 0;
  return OpenFile(file, singleStep);
}

std::string QVTMakro::OpenFile(const std::string& path, int singleStep) {
  const std::string file = HasExtension(path) ? path : path + ".MAC";
  std::optional<std::string> text = ReadWholeFile(file);
  if (!text) return CannotOpen(file);
  if (text->size() > static_cast<std::size_t>(kMakroMaxFile)) {
    return "Makro \"" + file + "\" ist zu gro\xDF";
  }
  lastText_ = std::move(*text);
  std::vector<MakroMessage> steps;
  const std::string error = ParseMakro(lastText_, steps);
  if (!error.empty()) {
    // A parse error also clears the steps still queued from before, whereas a file that cannot be
    // read or is too large returns above and leaves them alone.
    Cancel();
    return error;
  }
  {
    const std::lock_guard<std::mutex> guard(lock_);
    // Steps are appended, so a macro opened while another still has steps plays after it.
    for (MakroMessage& step : steps) queue_.push_back(std::make_unique<MakroMessage>(std::move(step)));
  }
  singleStep_.reset();
  if (singleStep != 0) singleStep_ = std::make_unique<CSSTDlg>(file, mainWindow_.data());
  Go();
  return {};
}

void QVTMakro::Go() {
  {
    const std::lock_guard<std::mutex> guard(lock_);
    // A file with nothing but comments ends here: there are no steps, and running_ is not set.
    if (queue_.empty()) return;
    running_ = true;
  }
  // Called after the lock is released, because KickIdle asks IsRunning, which takes the same
  // non-recursive mutex.
  KickIdle();
}

// A QTimer may only be started from its own thread, hence the queued call. The conditions are
// tested when the kick runs, so a Cancel that came in between is respected. During a step the
// timer stays off; OnIdle starts it again at its end.
void QVTMakro::KickIdle() {
  auto kick = [this] {
    RemoveInputWatch();
    if (IsRunning() && !inIdle_) idleTimer_->start();
  };
  if (QThread::currentThread() == thread()) {
    kick();
  } else {
    QMetaObject::invokeMethod(this, kick, Qt::QueuedConnection);
  }
}

// Keeps the queue, so Go can resume with the next step.
void QVTMakro::Pause() {
  const std::lock_guard<std::mutex> guard(lock_);
  running_ = false;
}

void QVTMakro::Cancel() {
  {
    const std::lock_guard<std::mutex> guard(lock_);
    running_ = false;
    queue_.clear();
    // The count lets PlayKeyStroke notice a cancel even if a new macro has set running_ again in
    // the meantime.
    ++cancels_;
  }
  auto closeWindows = [this] {
    RemoveInputWatch();
    // The dialog may be asking right now (Cancel from inside its event loop): it goes
    // once that loop has returned.
    if (singleStep_ != nullptr) singleStep_.release()->deleteLater();
  };
  if (QThread::currentThread() == thread()) {
    closeWindows();
  } else {
    QMetaObject::invokeMethod(this, closeWindows, Qt::QueuedConnection);
  }
}

bool QVTMakro::IsRunning() const {
  const std::lock_guard<std::mutex> guard(lock_);
  return running_;
}

bool QVTMakro::IsPaused() const {
  const std::lock_guard<std::mutex> guard(lock_);
  // A finished or cancelled macro has an empty queue and is therefore not paused.
  return !queue_.empty() && !running_;
}

std::size_t QVTMakro::QueuedSteps() const {
  const std::lock_guard<std::mutex> guard(lock_);
  return queue_.size();
}

// Hands ownership to the caller, so a step stays alive while its handler runs, even if that
// handler clears the queue. Returns null when the queue is empty.
std::unique_ptr<MakroMessage> QVTMakro::TakeHead() {
  const std::lock_guard<std::mutex> guard(lock_);
  if (queue_.empty()) return nullptr;
  std::unique_ptr<MakroMessage> head = std::move(queue_.front());
  queue_.pop_front();
  return head;
}

bool QVTMakro::HeadIsKeyStroke() const {
  const std::lock_guard<std::mutex> guard(lock_);
  return running_ && !queue_.empty() && queue_.front()->kind == kMakroKeyStroke;
}

bool QVTMakro::OnIdle(long /*count*/) {
  if (inIdle_) return true;  // a dialog of a step is open; its own loop runs
  if (IsRunning()) {
    inIdle_ = true;
    // Stopped for the length of the step, since a dialog opened by it would otherwise keep the
    // zero timer firing in its own loop.
    idleTimer_->stop();
    std::unique_ptr<MakroMessage> step = SSTHook(TakeHead());
    if (step == nullptr) {
      Pause();
    } else {
      switch (step->kind) {
        // Handed over by ownership because the stroke may have to go back into the queue; the
        // other handlers only read their step.
        case kMakroKeyStroke: PlayKeyStrokes(std::move(step)); break;
        case kMakroMenu: OnMakroMenu(*step); break;
        case kMakroExec: OnMakroExec(*step); break;
        case kMakroMessage: OnMakroMsg(*step); break;
        case kMakroInput: OnMakroInput(*step); break;
        default: break;
      }
    }
    bool empty = false;
    {
      // Looked at again after the step, which may have cancelled the run or loaded another macro.
      // Testing and clearing under one lock keeps steps queued by another thread from falling in
      // between.
      const std::lock_guard<std::mutex> guard(lock_);
      empty = queue_.empty();
      if (empty) running_ = false;
    }
    if (empty) singleStep_.reset();  // single-step mode ends with the macro
    inIdle_ = false;
  }
  const bool running = IsRunning();
  if (!running && QueuedSteps() == 0 && messageBar_ != nullptr && messageBar_->isVisible()) {
    messageBar_->hide();
  }
  // While a stroke waits for a focus widget the timer stays off, or it would spin without effect;
  // NoteFocus starts it again.
  if (running && !waitingForFocus_) idleTimer_->start();
  return running;
}

std::unique_ptr<MakroMessage> QVTMakro::SSTHook(std::unique_ptr<MakroMessage> step) {
  if (singleStep_ == nullptr) return step;
  if (step == nullptr) {
    singleStep_.reset();
    return nullptr;
  }
  if (step->kind == kMakroEmpty) return step;
  // The dialog can be replaced or deleted while Ask runs its loop, so it is held by a guarded
  // pointer and compared with singleStep_ afterwards.
  QPointer<CSSTDlg> dialog = singleStep_.get();
  // The keys of the step belong to the field the user was in, not to the dialog.
  QPointer<QWidget> focus = QApplication::focusWidget();
  const CSSTDlg::Choice choice = dialog->Ask(*step, mainWindow_.data());
  if (focus != nullptr) {
    focus->activateWindow();
    QApplication::setActiveWindow(focus->window());
    focus->setFocus();
  }
  if (dialog == nullptr || singleStep_.get() != dialog.data()) return nullptr;  // cancelled
  switch (choice) {
    case CSSTDlg::kGo:
      // Without the dialog the hook lets all further steps through unasked.
      singleStep_.reset();
      return step;
    case CSSTDlg::kStep: {
      auto empty = std::make_unique<MakroMessage>();
      const std::lock_guard<std::mutex> guard(lock_);
      // The empty step ends the run of key strokes in PlayKeyStrokes after this one, so the dialog
      // asks again before the next key. The hook lets the empty step itself pass without asking.
      queue_.push_front(std::move(empty));
      return step;
    }
    case CSSTDlg::kStop:
      Cancel();
      return nullptr;
    case CSSTDlg::kSkip:
      // No empty step is queued here, so key strokes that follow directly play on in the same run,
      // and the dialog asks again at the step after them.
      return step;
  }
  return step;
}

void QVTMakro::PlayKeyStrokes(std::unique_ptr<MakroMessage> first) {
  if (KeyTarget() == nullptr) {
    // No window takes keys yet: the stroke waits at the head for the focus (NoteFocus).
    const std::lock_guard<std::mutex> guard(lock_);
    // Put back at the front, so the order of the steps is kept.
    queue_.push_front(std::move(first));
    waitingForFocus_ = true;
    return;
  }
  OnMakroKeyStroke(*first);
  // Key strokes that follow play on at once, as typed, without waiting for idle time.
  while (first->progress & kProgressComplete && HeadIsKeyStroke()) {
    // A stroke broken off by a cancel lacks kProgressComplete and ends the loop; so does a pause,
    // through HeadIsKeyStroke.
    first = TakeHead();
    if (first == nullptr) break;
    OnMakroKeyStroke(*first);
  }
}

void QVTMakro::OnMakroKeyStroke(MakroMessage& step) { PlayKeyStroke(step); }

bool QVTMakro::PlayKeyStroke(MakroMessage& step) {
  const int cancelsBefore = Cancels();
  for (const MakroKeyEvent& event : MakroKeyEvents(step)) {
    // Handling the previous event can run program code that calls Cancel. The modifiers already
    // pressed are then released, so that none stays down for the program.
    if (Cancels() != cancelsBefore) {
      ReleaseHeldModifiers(step);
      return false;
    }
    // The target is asked for anew for each event, because a key press may move the focus or close
    // the window.
    SendMakroKeyEvent(step, event, KeyTarget());
    step.progress |= event.progressBit;
  }
  step.progress |= kProgressComplete;
  return true;
}

void QVTMakro::ReleaseHeldModifiers(const MakroMessage& step) {
  // Works on a copy, as each release marks its own progress. If Shift-A is cancelled right after
  // Shift went down, only the Shift release is sent; modifiers not yet pressed are passed over.
  MakroMessage release = step;
  for (const MakroKeyEvent& event : MakroKeyEvents(step)) {
    if (!event.down && event.virtualKey != step.virtualKey && IsMakroModifierHeld(release, event)) {
      SendMakroKeyEvent(release, event, KeyTarget());
      release.progress |= event.progressBit;
    }
  }
}

void QVTMakro::OnMakroMenu(const MakroMessage& step) {
  QMainWindow* window = mainWindow_.data();
  // Without a main window set, the active window is used if it is one, else the first visible main
  // window.
  if (window == nullptr) window = qobject_cast<QMainWindow*>(QApplication::activeWindow());
  if (window == nullptr) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* main = qobject_cast<QMainWindow*>(top); main != nullptr && main->isVisible()) {
        window = main;
        break;
      }
    }
  }
  if (window == nullptr || window->menuBar() == nullptr) {
    Cancel();
    return;
  }
  QList<QAction*> items = window->menuBar()->actions();
  std::string path = step.text;
  // Walks one menu level per round: for "File,Open" the first round finds "File" and goes on with
  // its submenu, the second finds "Open" and triggers it. Names must match exactly, case included.
  while (true) {
    const std::size_t comma = path.find(',');
    const std::string element = path.substr(0, comma);
    QAction* found = nullptr;
    for (QAction* item : items) {
      if (!item->isSeparator() && MenuItemText(item) == element) {
        found = item;
        break;
      }
    }
    if (found == nullptr) break;
    if (comma == std::string::npos) {
      if (found->menu() != nullptr) break;  // the path ends at a submenu: no command
      // Like a command posted to the window: it runs once this idle step has returned.
      QMetaObject::invokeMethod(found, &QAction::trigger, Qt::QueuedConnection);
      return;
    }
    if (found->menu() == nullptr) break;
    items = found->menu()->actions();
    path.erase(0, comma + 1);
  }
  // Reached when an element is not found or the path does not fit the menus. The whole macro ends,
  // since later steps would meet a program in the wrong state.
  Cancel();
}

std::string QVTMakro::FindChained(const std::string& name) const {
  const std::string file = HasExtension(name) ? name : name + ".MAC";
  for (const std::string* folder : {&generalFolder_, &userFolder_}) {
    // The general folder wins over the user's. Folder and file name are joined as they are, so a
    // folder must end with its separator; an empty one would search the current directory and is
    // skipped.
    if (folder->empty()) continue;
    if (platform::IsFile(*folder + file)) return *folder + file;
  }
  return {};
}

void QVTMakro::OnMakroExec(const MakroMessage& step) {
  const std::string name(qvttext::Trim(step.text));
  // Read before Cancel, which removes the dialog, so that a chained macro goes on in single-step
  // mode.
  const int singleStep = singleStep_ != nullptr ? 1 : 0;
  // Drops the rest of the calling macro: a chained macro replaces its caller and does not return
  // to it.
  Cancel();
  std::string error;
  if (!IsPlainMacroName(name)) {
    error = "Makroname \"" + name + "\" ist nicht zul\xE4ssig";
  } else if (++chainDepth_ > kMakroMaxChain) {
    // Stops macros that start themselves or each other without end.
    error = "Makro \"" + name + "\" abgebrochen: mehr als " + std::to_string(kMakroMaxChain) +
            " Makros nacheinander gestartet";
  } else if (const std::string path = FindChained(name); path.empty()) {
    error = CannotOpen(name);
  } else {
    error = OpenFile(path, singleStep);
  }
  if (error.empty()) return;
  if (showError) {
    showError(error);
  } else {
    QMessageBox::critical(mainWindow_.data(), QStringLiteral("Makro"), qvtwin::ToQString(error));
  }
}

void QVTMakro::OnMakroMsg(const MakroMessage& step) {
  if (messageBar_ == nullptr) CreateMsgDlg(mainWindow_.data());
  messageBar_->SetText(step.text);
  if (step.text.empty()) {
    messageBar_->hide();
    return;
  }
  messageBar_->show();
  messageBar_->raise();
}

void QVTMakro::OnMakroInput(const MakroMessage& /*step*/) {
  // Leaves the remaining steps queued until a key or mouse button reaches eventFilter. The filter
  // sits on the application object, so it sees input for any of the program's widgets in this
  // thread.
  Pause();
  if (!watchingInput_) {
    qApp->installEventFilter(this);
    watchingInput_ = true;
  }
}

void QVTMakro::RemoveInputWatch() {
  // Callers need not know whether a watch is active, so this can be called at any time on the
  // player's thread.
  if (!watchingInput_) return;
  qApp->removeEventFilter(this);
  watchingInput_ = false;
}

bool QVTMakro::eventFilter(QObject* watched, QEvent* event) {
  if (!watchingInput_) return QObject::eventFilter(watched, event);
  if (event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
      // The watch goes first: Qt can show the same event to the filter again when it passes from a
      // widget to its parent, and that second look must not act again.
      RemoveInputWatch();
      Cancel();
    } else if (key == Qt::Key_Backspace || key == Qt::Key_Tab || key == Qt::Key_Return ||
               key == Qt::Key_Enter) {
      RemoveInputWatch();
      Go();
    }
  } else if (event->type() == QEvent::MouseButtonPress ||
             event->type() == QEvent::MouseButtonDblClick) {
    RemoveInputWatch();
    Go();
  }
  // The event is passed on, so the key or click that resumes the macro still reaches its widget.
  return QObject::eventFilter(watched, event);
}
