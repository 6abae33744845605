// The answer a run class gives its report dialog before the run starts (message 4116):
// 1 prepare the loop and resume it, 0 release the run. Without a dialog a run that may
// start resumes its loop itself.
#pragma once

#include "Qvt/reports/runs/export.h"

class QVTLoopControlWnd;

REPORT_RUNS_API void AnswerStart(QVTLoopControlWnd& run, int parameter);
