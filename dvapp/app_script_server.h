// What scripts call on an application (DVAppServer, Qvtappl/app/dv_app_server.h): the
// application's own script face when it has one (the record maintenance's), else an
// AppScriptServer over the application's parts. The adapter answers the chain to another
// application and the lock of the document-number counter; every other operation answers
// "not supported", as an application without windows has no lines, lists or forms.
#pragma once

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/app/dv_app_server.h"

namespace dvapp {

class AppScriptServer final : public DVAppServer {
 public:
  explicit AppScriptServer(QVTBaseApp& app) : app_(app) {}
  AppScriptServer(const AppScriptServer&) = delete;
  AppScriptServer& operator=(const AppScriptServer&) = delete;
  ~AppScriptServer() = default;

  // The application's chain (-1 when it does not chain or the entry is unknown).
  int DVAppChain(int job, int subJob, SString application, SString program, SString keyText) override;
  // The counter's lock as the document numbers take it; unlocking answers 0.
  int DVAppBNLock() override;
  int DVAppBNUnlock() override;

 private:
  QVTBaseApp& app_;
};

// The server that answers scripts for the application: its own face, or plain (an adapter
// over the same application that the caller keeps for the call).
inline DVAppServer& ScriptServerOf(QVTBaseApp& app, AppScriptServer& plain) {
  DVAppServer* own = app.ScriptServer();
  return own != nullptr ? *own : plain;
}

}  // namespace dvapp
