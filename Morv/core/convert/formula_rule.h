// The rule every formula taken over from a previous-generation file passes: a division
// is wrapped so that dividing by zero leaves 0 instead of ending the script, and the old
// page-number name becomes the system variable.
#pragma once

#include "Qvtappl/tools/tools_string.h"

CString ApplyFormulaRule(const CString& formula);
