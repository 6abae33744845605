// The scripts' command arguments (GETCMDARG) as a host sets them before a run.
#pragma once

#include "Dvrun/tasks/command_args.h"
