// A small time log for measuring program runs: entries with milliseconds since the start
// and since the previous entry, written to a text file when the log ends. One log per
// process; the calls are serialised, but the log is meant for one thread at a time.
#pragma once

#include "Qvtcom/export.h"

// Ends a running log (EndLogTime), then starts a new one that EndLogTime writes to
// file_name (a system path, Windows form too), stamped with the current local time.
QVTCOM_API void StartLogTime(const char* file_name);
// Adds an entry with a copy of text; nothing while no log runs or while it is paused.
QVTCOM_API void LogTime(const char* text);
QVTCOM_API void PauseLogTime();
QVTCOM_API void ResumeLogTime();
// Writes "Timelog started : <start>\n" and one "%8d %8d %s\n" line per entry (since the
// start, since the previous entry, text) and ends the log. When the file cannot be
// created the entries and the file name stay, and the next EndLogTime tries again.
// Errors are not reported.
QVTCOM_API void EndLogTime();
