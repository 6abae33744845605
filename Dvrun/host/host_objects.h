// The ids of host objects that scripts carry (call-backs, application and form objects,
// windows): a host registers its object and hands the id to the script. Thread-safe.
#pragma once

#include "Dvrun/machine/object_registry.h"
