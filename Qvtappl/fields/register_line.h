// ParseRegisterString: one line of a document's register text, the nine comma-separated
// fields of an application-list entry (job, application, program, sub-job, name, form,
// comment, group, level), as the designer hands them to AppRecordLink::Register.
// Pure function, thread-safe.
#pragma once

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"

// 1 with the nine fields set. 0 for an empty line, a line that begins with "*" (a
// comment) and a line whose fifth field (the name) is empty. Job, sub-job, program, name,
// form and comment are reset first; application, group and level keep their values until
// their fields are read. Numbers are read as the C library reads a decimal number; a
// missing field reads as an empty text or 0.
QVTAPPL_API int ParseRegisterString(const CString& line, int& job, CString& application,
                                    CString& program, int& subJob, CString& name, CString& form,
                                    CString& comment, int& group, int& level);
