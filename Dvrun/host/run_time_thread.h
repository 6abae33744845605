// The run time's threads as a host sees them: stopping the run-time thread at the end of
// the host, and the task list that an about box shows.
#pragma once

#include "Dvrun/tasks/scheduler.h"
