// The idle service hangs on the event dispatcher's "about to block": the moment the GUI
// thread, in any loop, has nothing left to do. One idle pass runs the handlers with rising
// counts until none wants more, then the thread blocks until the next event. Handlers may
// be added or removed while a pass runs (a handler may open a dialog that adds one): the
// pass works on a copy of the list and skips handlers removed meanwhile.
#include "platform/window/idle.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <algorithm>
#include <map>
#include <vector>

namespace qvtwin {

namespace {

struct IdleRegistry {
  std::map<int, std::shared_ptr<IdleHandler>> handlers;
  int next_token = 1;
  bool running = false;
  bool hooked = false;
};

IdleRegistry& TheIdleRegistry() {
  static IdleRegistry* registry = new IdleRegistry;  // GUI thread only
  return *registry;
}

void HookIdleDispatcher() {
  IdleRegistry& registry = TheIdleRegistry();
  if (registry.hooked) return;
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (dispatcher == nullptr) return;
  QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
                   [] { RunIdleHandlers(); });
  registry.hooked = true;
}

}  // namespace

int AddIdleHandler(IdleHandler handler) {
  IdleRegistry& registry = TheIdleRegistry();
  HookIdleDispatcher();
  int token = registry.next_token++;
  registry.handlers[token] = std::make_shared<IdleHandler>(std::move(handler));
  return token;
}

void RemoveIdleHandler(int token) { TheIdleRegistry().handlers.erase(token); }

void RunIdleHandlers() {
  IdleRegistry& registry = TheIdleRegistry();
  if (registry.running) return;
  registry.running = true;
  constexpr int kMaxIdleSteps = 100;
  for (int count = 0; count < kMaxIdleSteps; ++count) {
    std::vector<std::pair<int, std::shared_ptr<IdleHandler>>> pass(registry.handlers.begin(),
                                                                   registry.handlers.end());
    bool more = false;
    for (auto& [token, handler] : pass) {
      if (registry.handlers.count(token) == 0) continue;  // removed during this pass
      try {
        more = (*handler)(count) || more;
      } catch (...) {
        // An idle step that fails is dropped; the next pass tries again.
      }
    }
    if (!more) break;
  }
  registry.running = false;
}

}  // namespace qvtwin
