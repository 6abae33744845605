// Check numbers of identifying numbers: the program's own weighted scheme and the
// ISO 7064 MOD 11,10 check digit. Pure functions.
#pragma once

#include "Qvtappl/export.h"

// Digits weighted from the right by 1, 2, 3, ...; the sum modulo 1000. -1 for an empty
// text or one with a character other than 0-9.
QVTAPPL_API int BuildPZ_Valbrette(const char* text);

// The ISO 7064 MOD 11,10 check digit of the twelve digits that begin the text (followed
// by a non-digit or the end); -1 for any other text.
QVTAPPL_API int DIN_ISO_7064_BuildPZ(const char* text);
