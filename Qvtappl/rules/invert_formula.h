// InvertFormula: the reversal formula of a booking row derived from its formula, for
// rows with "Auto-Storno". The formula is not parsed: every "*" becomes "/", "/" becomes
// "*", "+" becomes "-" and "-" becomes "+", quoted texts included; everything else stays.
#pragma once

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"

QVTAPPL_API CString InvertFormula(const CString& formula);
