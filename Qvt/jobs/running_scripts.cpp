// The running-scripts list. A program without a window is freed when the run time
// reports its end (4155, caught by the Headless call-back); a program in a script window
// belongs to the window, and its entry goes when the window is destroyed.
#include "Qvt/jobs/running_scripts.h"

#include <QMdiArea>
#include <QMetaObject>
#include <algorithm>

#include "Dvrun/host/mac_macro.h"
#include "Qvt/app/qvt_app.h"
#include "Qvt/console/macro_wnd.h"
#include "Qvt/frames/window_place.h"
#include "Qvtappl/tools/tools_cmdline.h"
#include "Qvtcom/base/callmeback.h"
#include "dvcommon/host_codes.h"
#include "platform/window/text.h"

namespace {

constexpr char kMainEntry[] = "MacMain";
constexpr int kScriptWindowWidth = 560;
constexpr int kScriptWindowHeight = 300;

// The application a script window closes when its program has ended, kept alive while
// the window may still ask for it.
class ScriptOwner final : public ScriptApplication {
 public:
  explicit ScriptOwner(QVTApp& owner) : owner_(owner) { owner_.Uses().AddRef(); }
  ~ScriptOwner() override { owner_.Uses().Release(); }
  ScriptOwner(const ScriptOwner&) = delete;
  ScriptOwner& operator=(const ScriptOwner&) = delete;

  void SetChanged(int changed) override { owner_.State().SetChanged(changed != 0); }
  void CloseWindow() override {
    // An owner that closed already has no window any more.
    if (AppWindowLink* window = owner_.GetAppWindow()) window->PostClose();
  }
  void Close() override { CloseWindow(); }

 private:
  QVTApp& owner_;
};

CString FileTitle(const CString& file) {
  const std::size_t slash = file.find_last_of("\\/");
  return slash == CString::npos ? file : file.substr(slash + 1);
}

}  // namespace

// One program of the list.
class RunningScripts::Script {
 public:
  explicit Script(CString file) : file_(std::move(file)) {}
  virtual ~Script() = default;
  const CString& File() const { return file_; }
  // Ends a program that still runs when the list goes.
  virtual void EndWithList() {}

 private:
  const CString file_;
};

// A program on the run time alone, and the call-back it runs with.
class RunningScripts::Headless final : public RunningScripts::Script, public CallMeBack {
 public:
  Headless(RunningScripts& list, CString file, CallMeBack* host) : Script(std::move(file)), list_(list), host_(host) {}
  // The program goes first (it waits for its task), the call-back it used after it.
  ~Headless() override { macro_.reset(); }

  std::intptr_t Call(int code, void* first, void* second) override {
    if (code == hostcode::kTaskEnded && macro_ != nullptr && first == macro_->GetTask()) {
      // Answered 0: the run time finishes with the task before the GUI thread frees it.
      RunningScripts* list = &list_;
      const Script* self = this;
      QMetaObject::invokeMethod(&list_.context_, [list, self] { list->Remove(self); }, Qt::QueuedConnection);
      return 0;
    }
    if (host_ != nullptr && IsValidCallMeBack(host_)) return host_->Call(code, first, second);
    return 0;
  }
  void EndWithList() override { macro_->Terminate(); }

  RunningScripts& list_;
  CallMeBack* const host_;
  std::unique_ptr<dvrun::MacMacro> macro_;
};

// A program in a script window; the window owns it.
class RunningScripts::InWindow final : public RunningScripts::Script {
 public:
  InWindow(CString file, MacroWnd* window, QVTApp* owner)
      : Script(std::move(file)), window_(window), owner_(owner != nullptr ? new ScriptOwner(*owner) : nullptr) {}
  // The window stays with its area; it lets go of the owner, which goes with the entry.
  void EndWithList() override {
    if (window_ != nullptr) window_->InitView(nullptr);
  }

  QPointer<MacroWnd> window_;
  // Outlives the window's last use of it: the entry goes after the window.
  std::unique_ptr<ScriptApplication> owner_;
};

RunningScripts::RunningScripts() = default;

RunningScripts::~RunningScripts() {
  std::vector<std::unique_ptr<Script>> left;
  {
    std::lock_guard<std::mutex> lock(mu_);
    left.swap(scripts_);
  }
  for (auto& script : left) script->EndWithList();
  left.clear();
}

void RunningScripts::SetWindowArea(QMdiArea* area) { area_ = area; }

void RunningScripts::Start(const CString& file, const CString& commandLine, CallMeBack* host, QVTApp* owner) {
  if (area_ != nullptr) {
    StartInWindow(file, commandLine, host, owner);
  } else {
    StartHeadless(file, commandLine, host);
  }
}

void RunningScripts::StartHeadless(const CString& file, const CString& commandLine, CallMeBack* host) {
  auto owned = std::make_unique<Headless>(*this, file, host);
  owned->macro_ = std::make_unique<dvrun::MacMacro>(SString(file.c_str()), std::nullopt, nullptr);
  if (owned->macro_->FindFunction(kMainEntry) == 0) return;  // nothing would run, and no end would come
  auto* script = static_cast<Headless*>(Append(std::move(owned)));
  ParseMacroCommandLine(commandLine);
  try {
    script->macro_->Run(kMainEntry, script);
  } catch (...) {
    Remove(script);
    throw;
  }
}

void RunningScripts::StartInWindow(const CString& file, const CString& commandLine, CallMeBack* host,
                                   QVTApp* owner) {
  auto window = std::make_unique<MacroWnd>();
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->Create(qvtwin::ToQString(FileTitle(file)));
  // The host answers the program's symbols as it loads, too.
  window->SetNextCallBack(host);
  window->LoadProgram(file, std::nullopt);  // QVTError passes on; the window goes
  if (window->Program()->FindFunction(kMainEntry) == 0) return;
  MacroWnd* shown = window.release();
  area_->addSubWindow(shown);
  shown->resize(kScriptWindowWidth, kScriptWindowHeight);
  PlaceInArea(*area_, *shown);
  shown->show();
  Script* script = Append(std::make_unique<InWindow>(file, shown, owner));
  shown->InitView(static_cast<InWindow*>(script)->owner_.get());
  QObject::connect(shown, &QObject::destroyed, &context_, [this, script] { Remove(script); });
  ParseMacroCommandLine(commandLine);
  shown->RunMain();
}

RunningScripts::Script* RunningScripts::Append(std::unique_ptr<Script> script) {
  std::lock_guard<std::mutex> lock(mu_);
  scripts_.push_back(std::move(script));
  return scripts_.back().get();
}

bool RunningScripts::CloseWindows() {
  std::vector<QPointer<MacroWnd>> windows;
  {
    std::lock_guard<std::mutex> lock(mu_);
    for (const auto& script : scripts_)
      if (auto* inWindow = dynamic_cast<InWindow*>(script.get()); inWindow != nullptr && inWindow->window_ != nullptr)
        windows.push_back(inWindow->window_);
  }
  // Each close comes from the event loop, as a person's would: a close ends the program
  // and serves the GUI thread's events meanwhile, which must not happen inside the
  // caller's own close.
  for (const QPointer<MacroWnd>& window : windows)
    if (window != nullptr) QMetaObject::invokeMethod(window, [window] { if (window != nullptr) window->close(); }, Qt::QueuedConnection);
  std::lock_guard<std::mutex> lock(mu_);
  return std::none_of(scripts_.begin(), scripts_.end(),
                      [](const auto& script) { return dynamic_cast<const InWindow*>(script.get()) != nullptr; });
}

std::vector<CString> RunningScripts::Files() const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<CString> files;
  for (const auto& script : scripts_) files.push_back(script->File());
  return files;
}

void RunningScripts::Remove(const Script* script) {
  std::unique_ptr<Script> taken;
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = std::find_if(scripts_.begin(), scripts_.end(), [script](const auto& s) { return s.get() == script; });
    if (it == scripts_.end()) return;
    taken = std::move(*it);
    scripts_.erase(it);
  }
  // Freed outside the lock: freeing waits for the task and serves the GUI thread's events.
}
