// The second phase of a program update ("/U2") as the Service program runs it, in a
// terminal or with its windows: the lock when none is held, the table check with the
// given progress view, and the stay until the update's after-update program has ended.
#pragma once

#include "maintenance/update_progress.h"

namespace service {

// Started by the copier the installation is locked already; started by the designer
// after it changed definitions it is not, and the lock is taken here. False when the
// lock was refused (nothing was checked). REQUIRES: the installation's paths are set.
bool RunSecondPhase(qvtserv::UpdateProgressView& view);

}  // namespace service
