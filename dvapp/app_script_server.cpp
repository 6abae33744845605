/*
 * Passes a script's chain and number-lock calls on to the application, moving the chain's texts
 * along; locking returns the answer of bn_lock.
 */
#include "dvapp/app_script_server.h"

#include <utility>

namespace dvapp {

int AppScriptServer::DVAppChain(int job, int subJob, SString application, SString program, SString keyText) {
  return app_.ChainApplication(job, subJob, std::move(application), std::move(program), std::move(keyText));
}

int AppScriptServer::DVAppBNLock() { return app_.Parameters().bn_lock(); }

int AppScriptServer::DVAppBNUnlock() {
  app_.Parameters().bn_unlock();
  return 0;
}

}  // namespace dvapp
