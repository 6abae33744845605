// The files that jobs name, checked before a job touches them: an entry's program text
// comes from the application list, which any designer of the installation writes, and a
// macro name from the user's typing. Names are 1252, Windows-style; checks run on the
// native form (platform/files/native_path.h). Pure functions over the current paths.
#pragma once

#include <optional>

#include "Qvt/jobs/export.h"
#include "Qvtappl/tools/tools_string.h"

// True for a name without folder: not empty, no "\", "/" or ":", not "." or "..", no
// control character. Macro names typed by the user and spool names must be such names.
QVT_JOBS_API bool IsPlainFileName(const CString& name);

// A file of the installation: a relative name is taken in the main folder (QVTMainPath);
// an absolute one (a drive, "\" or "/" in front) must lie inside the main folder. A ".." component
// anywhere, or a path outside the main folder, gives nullopt. Inside means the real place,
// with symbolic links resolved: a link in the main folder that leads out is outside.
QVT_JOBS_API std::optional<CString> InstallationFile(const CString& name);

// The control file of a spool file: for "NAME.SPn" (an extension of at least four
// characters with its "." and a name before it), "NAME.CT" followed by the decimal value
// of the extension's characters from the fourth on; empty otherwise.
QVT_JOBS_API CString SpoolControlFileName(const CString& spoolFile);

// The text job's file and title suffix: the program text in upper case; when it holds
// "MANDANT?", every "?" becomes the client firm id and the suffix is "- Mandant " + id.
struct TextJobFile {
  CString file;
  CString titleSuffix;
};
QVT_JOBS_API TextJobFile TextJobFileOf(const CString& program, const CString& mandantId);

// The calculator's result as it is typed: while it holds its decimal comma and ends in
// "0" or ",", its last character goes ("12,500" -> "12,5", "7,000" -> "7", "100" stays).
QVT_JOBS_API CString TrimCalculatorResult(CString text);
