// How a host thread waits for the run time: for the end of a task (its done event) or of a
// call, pumping its own events meanwhile when it registered a pump.
#pragma once

#include "Dvrun/machine/mac_task.h"
#include "Dvrun/tasks/completion_wait.h"
