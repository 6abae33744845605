/*
 * Keeps one list of application pointers and at most one listener, both behind a single mutex.
 * Starting and ending an application change the list and tell the listener under the same lock, so
 * what the listener hears matches the list. A std::mutex cannot be locked again by the thread that
 * holds it, which is why a listener must not call back into these functions.
 */
#include "Qvtappl/app/running_apps.h"

#include <algorithm>
#include <mutex>

namespace {

struct RunningList {
  std::mutex mutex;
  std::vector<QVTBaseApp*> apps;            // guarded by mutex
  RunningAppListener* listener = nullptr;  // guarded by mutex
};

RunningList& List() {
  static RunningList list;
  return list;
}

}  // namespace

RunningAppListener::~RunningAppListener() = default;

RunningAppListener* SetRunningAppListener(RunningAppListener* listener) {
  RunningList& list = List();
  std::lock_guard<std::mutex> guard(list.mutex);
  RunningAppListener* previous = list.listener;
  list.listener = listener;
  // Installation and replay share one lock, so an application starting meanwhile is reported once,
  // either here or by Started.
  if (listener != nullptr) {
    for (QVTBaseApp* app : list.apps) listener->Started(*app);
  }
  return previous;
}

std::vector<QVTBaseApp*> RunningApps() {
  RunningList& list = List();
  std::lock_guard<std::mutex> guard(list.mutex);
  // The caller gets a copy, whose pointers can go stale once the lock is released.
  return list.apps;
}

namespace running_apps {

void Started(QVTBaseApp& app) {
  RunningList& list = List();
  std::lock_guard<std::mutex> guard(list.mutex);
  if (std::find(list.apps.begin(), list.apps.end(), &app) != list.apps.end()) return;
  list.apps.push_back(&app);
  if (list.listener != nullptr) list.listener->Started(app);
}

void Ended(QVTBaseApp& app) {
  RunningList& list = List();
  std::lock_guard<std::mutex> guard(list.mutex);
  const auto found = std::find(list.apps.begin(), list.apps.end(), &app);
  if (found == list.apps.end()) return;
  list.apps.erase(found);
  if (list.listener != nullptr) list.listener->Ended(app);
}

void MasksClosing(QVTBaseApp& app) {
  RunningList& list = List();
  std::lock_guard<std::mutex> guard(list.mutex);
  if (list.listener == nullptr || std::find(list.apps.begin(), list.apps.end(), &app) == list.apps.end()) return;
  list.listener->MasksClosing(app);
}

}  // namespace running_apps
