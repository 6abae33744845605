// Whether a run reads or writes the linked masks of its application: a field of the run's
// order, conditions, field list or changes that lies outside the main mask makes the
// linked records take part (mode 2), and marks its mask as used. The dialog checks the
// block once it is written, before the run is made.
#pragma once

#include "Qvt/windows/reports/dialog/export.h"

class QVTBaseApp;
struct ReportParams;

// Sets params.readMode and params.writeMode; answers 1.
QVT_REPORT_DIALOG_API int CheckExtFields(ReportParams& params, QVTBaseApp& app);
