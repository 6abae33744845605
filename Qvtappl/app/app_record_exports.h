// The application-list functions that scripts call by name: a script builds an entry,
// fills it, reads it from table "AA" and hands it on (to a report, for instance). An
// entry travels as an INT, its id in the run time's object registry; texts come in the
// script string convention (adopted and released here). Results are 0, or -1 for an id
// that names no entry (and, for DVAppRecordRead, for an entry not found or not visible to
// the user). No exception leaves these functions.
#pragma once

#include <cstdint>

#include "Qvtappl/app/app_record.h"
#include "Qvtappl/export.h"
#include "Qvtcom/base/sstring.h"

extern "C" {

// A new entry with these four values, all else empty; its id (0 when none could be made).
QVTAPPL_API std::int32_t DVAppRecordCreate(std::int32_t job, std::int32_t subJob, DVStrArg appName,
                                           DVStrArg program);
// Reads the entry of its job, application name, program and sub-job: 0 found (name,
// form, group, level, comment and file name filled), -1 not found, hidden from the user,
// or an error (shown in the error dialog); a missed entry stays unchanged.
QVTAPPL_API std::int32_t DVAppRecordRead(std::int32_t entry);
QVTAPPL_API std::int32_t DVAppRecordAddLevel(std::int32_t entry, std::int32_t level);
// The group as decimal text, a minus sign included.
QVTAPPL_API std::int32_t DVAppRecordAddGroup(std::int32_t entry, std::int32_t group);
QVTAPPL_API std::int32_t DVAppRecordAddCommandID(std::int32_t entry, std::int32_t commandId);
QVTAPPL_API std::int32_t DVAppRecordAddComment(std::int32_t entry, DVStrArg text);
QVTAPPL_API std::int32_t DVAppRecordAddFormular(std::int32_t entry, DVStrArg text);
QVTAPPL_API std::int32_t DVAppRecordAddName(std::int32_t entry, DVStrArg text);
QVTAPPL_API std::int32_t DVAppRecordAddFileName(std::int32_t entry, DVStrArg text);
// Entries are not written from scripts: 0 and nothing more.
QVTAPPL_API std::int32_t DVAppRecordWrite(std::int32_t entry);
// Deletes the entry; 0 also for the id 0.
QVTAPPL_API std::int32_t DVAppRecordRelease(std::int32_t entry);

}  // extern "C"

// The entry a script's id names, or null (for the framework's other script functions).
QVTAPPL_API AppRecord* AppRecordOfId(std::int32_t entry);
