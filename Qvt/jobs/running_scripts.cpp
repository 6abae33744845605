// The running-scripts list.
#include "Qvt/jobs/running_scripts.h"

#include <QMetaObject>
#include <algorithm>

#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/tools/tools_cmdline.h"
#include "Qvtcom/base/callmeback.h"

namespace {

constexpr int kCallScriptEnded = 4155;

}  // namespace

// One program of the list and the call-back it runs with.
class RunningScripts::Script final : public CallMeBack {
 public:
  Script(RunningScripts& list, CString file, CallMeBack* host) : list_(list), file_(std::move(file)), host_(host) {}
  // The program goes first (it waits for its task), the call-back it used after it.
  ~Script() override { macro_.reset(); }

  std::intptr_t Call(int code, void* first, void* second) override {
    if (code == kCallScriptEnded && macro_ != nullptr && first == macro_->GetTask()) {
      // Answered 0: the run time finishes with the task before the GUI thread frees it.
      RunningScripts* list = &list_;
      const Script* self = this;
      QMetaObject::invokeMethod(&list_.context_, [list, self] { list->Remove(self); }, Qt::QueuedConnection);
      return 0;
    }
    if (host_ != nullptr && IsValidCallMeBack(host_)) return host_->Call(code, first, second);
    return 0;
  }

  RunningScripts& list_;
  const CString file_;
  CallMeBack* const host_;
  std::unique_ptr<dvrun::MacMacro> macro_;
};

RunningScripts::RunningScripts() = default;

RunningScripts::~RunningScripts() {
  std::vector<std::unique_ptr<Script>> left;
  {
    std::lock_guard<std::mutex> lock(mu_);
    left.swap(scripts_);
  }
  for (auto& script : left) script->macro_->Terminate();
  left.clear();
}

void RunningScripts::Start(const CString& file, const CString& commandLine, CallMeBack* host) {
  auto owned = std::make_unique<Script>(*this, file, host);
  Script* script = owned.get();
  script->macro_ = std::make_unique<dvrun::MacMacro>(SString(file.c_str()), std::nullopt, nullptr);
  const bool hasMain = script->macro_->FindFunction("MacMain") != 0;
  if (!hasMain) return;  // nothing would run, and no end would come
  {
    std::lock_guard<std::mutex> lock(mu_);
    scripts_.push_back(std::move(owned));
  }
  ParseMacroCommandLine(commandLine);
  try {
    script->macro_->Run("MacMain", script);
  } catch (...) {
    Remove(script);
    throw;
  }
}

std::vector<CString> RunningScripts::Files() const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<CString> files;
  for (const auto& script : scripts_) files.push_back(script->file_);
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
