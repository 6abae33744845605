// The applications running in this program (created for running, not for the designer).
// A library that serves scripts, loaded later by name, has to know which application
// addresses are alive before it works on one: it installs a listener, hears at once of
// every application already running and then of each start and end. One listener at a
// time; it is called under the list's lock, so it must not call back into this list.
#pragma once

#include <vector>

#include "Qvtappl/export.h"

class QVTBaseApp;

class QVTAPPL_API RunningAppListener {
 public:
  virtual ~RunningAppListener();
  virtual void Started(QVTBaseApp& app) = 0;
  // Before the application is torn down: its masks still stand.
  virtual void Ended(QVTBaseApp& app) = 0;
  // Before the application gives its masks back to the cache; it may open a set again.
  virtual void MasksClosing(QVTBaseApp& app) = 0;
};

// Installs listener (null: none), telling it of the applications running now; answers the
// one it replaces. The listener stays the caller's and must outlive its installation.
QVTAPPL_API RunningAppListener* SetRunningAppListener(RunningAppListener* listener);

QVTAPPL_API std::vector<QVTBaseApp*> RunningApps();

namespace running_apps {
// QVTBaseApp's side: Started is idempotent, Ended of an unknown application does nothing.
void Started(QVTBaseApp& app);
void Ended(QVTBaseApp& app);
void MasksClosing(QVTBaseApp& app);
}  // namespace running_apps
