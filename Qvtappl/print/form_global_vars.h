// The system variables of form documents: 13 rows of type name and variable name
// (page number, application position, temporary texts, document number and kind, form
// name and the flag words of groups and printing). The table has no end row: callers
// take kFormGlobalVarCount rows. Constant and shared.
#pragma once

#include "Qvtappl/export.h"

struct FormGlobalVar {
  const char* type;  // "INT", "STRING" or "REAL"
  const char* name;
};

inline constexpr int kFormGlobalVarCount = 13;

QVTAPPL_API const FormGlobalVar* GetGlobalVars();
