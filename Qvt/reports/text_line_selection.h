// The conditions of a run on the position mask while its record is a text line. A text
// line carries none of the position fields, so a condition on one rejects the line; only
// the job-symbol fields 101 (the line's kind) and 103 are shared by both record types, and
// conditions on them are tested as on any position record.
#pragma once

#include "Qvt/reports/export.h"

class QVTBaseApp;
class QVTMask;
struct ReportParams;

// 1 when every comparison on the position mask holds and, when there are searches on it,
// at least one of them matches; 0 otherwise (any condition on another field).
QVT_REPORTS_API int TextLineSelectionsHold(QVTBaseApp& app, QVTMask& positions, const ReportParams& params);
