// The rule every formula taken over from a previous-generation file (list files, binary
// descriptors) passes: a division is wrapped so that dividing by zero leaves the item at 0
// instead of ending the script, and the old page-number name becomes the system variable. symbol is the item whose
// calculation the formula becomes: the 0 is assigned to it before the guarded formula.
#pragma once

#include "Qvtappl/tools/tools_string.h"

CString ApplyFormulaRule(const CString& formula, const CString& symbol);
