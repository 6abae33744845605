// The idle service hangs on the event dispatcher's "about to block": the moment the GUI
// thread, in any loop, has nothing left to do. One idle pass runs the handlers with rising
// counts until none wants more, then the thread blocks until the next event. Handlers may
// be added or removed while a pass runs (a handler may open a dialog that adds one): the
// pass works on a copy of the list and skips handlers removed meanwhile.
//
// Nesting: a handler may open a modal dialog or wait in a loop of its own; idle work must
// go on inside it (command states, the steps of a playing macro that presses the dialog's
// keys). So a pass runs whenever the GUI thread is in a deeper loop than the innermost pass
// that is running: the loop depth is Qt's event-loop level plus the pumping waits
// (PumpMessagesAndIdle) on the stack. A call at the same depth as the running pass (a
// handler calling RunIdleHandlers itself) does nothing, so a pass never recurses into
// itself. A nested pass runs every handler, also those waiting further down the stack.
#include "platform/window/idle.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <map>
#include <vector>

namespace qvtwin {

namespace {

struct IdleRegistry {
  std::map<int, std::shared_ptr<IdleHandler>> handlers;
  int next_token = 1;
  std::vector<int> running_depths;  // loop depth of each pass on the stack, innermost last
  int pump_depth = 0;               // PumpMessagesAndIdle calls on the stack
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
  const int depth = QThread::currentThread()->loopLevel() + registry.pump_depth;
  if (!registry.running_depths.empty() && depth <= registry.running_depths.back()) return;
  // A handler that opens a loop at every call would nest without end: stop well before the
  // stack does.
  constexpr std::size_t kMaxNestedPasses = 32;
  if (registry.running_depths.size() >= kMaxNestedPasses) return;
  registry.running_depths.push_back(depth);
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
  registry.running_depths.pop_back();
}

ScopedPumpingWait::ScopedPumpingWait() { ++TheIdleRegistry().pump_depth; }

ScopedPumpingWait::~ScopedPumpingWait() { --TheIdleRegistry().pump_depth; }

}  // namespace qvtwin
