// The text lines of a mask: record type 1 of a definition with record types, whose text
// field scripts read and write without leaving the record type they work in.
#pragma once

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"

class QVTMask;

// The field's value in record type 1, the previous record type restored; 1 when found.
// Without record types 0 and out unchanged.
QVTAPPL_API int ReadMaskTextLine(QVTMask& mask, CString& out, const char* fieldName);
// Selects record type 1 (and leaves it so), marks the marker field "t" and sets the field
// to text; 1 when the field was found. Without record types 0.
QVTAPPL_API int WriteMaskTextLine(QVTMask& mask, const char* text, const char* fieldName, const char* markerName);
