// The keyboard macros on disk: a macro is a ".MAC" file (its text, played by the macro
// player) and an optional ".MAD" file (its description) of one base name, in the general
// folder (main folder + "Makros\") or the user's folder (data folder + user id + "\").
// Both are plain text to the manager. Macro names come from the user: only plain names
// (job_paths.h) are written or deleted. Texts are 1252.
//
// Threads: any; the files are not locked.
#pragma once

#include <cstdint>
#include <vector>

#include "Qvt/jobs/export.h"
#include "Qvtappl/tools/tools_string.h"

struct MacroEntry {
  CString name;         // the file name up to ".MAC"
  CString description;  // the ".MAD" file, empty without one
  int userRelated = 0;  // 1: in the user's folder
};

struct MacroFolders {
  CString general;  // each ends in "\"
  CString user;
  const CString& Of(int userRelated) const { return userRelated != 0 ? user : general; }
};

// The folders of the current installation, client firm and logged-on user.
QVT_JOBS_API MacroFolders CurrentMacroFolders();
// Makes the folder when it does not exist; false when it can be neither entered nor made.
QVT_JOBS_API bool EnsureMacroFolder(const CString& folder);

// The macro name of a file name: up to the first ".MAC" in any letter case ("Test.MAC.MAC"
// is "Test").
QVT_JOBS_API CString MacroNameOfFile(const CString& fileName);
// The general macros, then the user's, each folder in name order.
QVT_JOBS_API std::vector<MacroEntry> ListMacros(const MacroFolders& folders);

// Macro texts and descriptions are typed by hand; no file of them comes near this.
inline constexpr std::int64_t kMaxMacroFileBytes = 1 << 20;

// The whole file; empty when it is missing or unreadable, no plain file (a device, a
// fifo) or larger than kMaxMacroFileBytes.
QVT_JOBS_API CString ReadTextFile(const CString& path);
// Replaces the file with the text; false on any error.
QVT_JOBS_API bool WriteTextFile(const CString& path, const CString& text);

// Writes folder + name + ".MAC" when the text is not empty, and ".MAD" when the
// description is not empty, each as a complete new file. False for a name that is no plain
// name or a file that could not be written (the old one then stays).
QVT_JOBS_API bool SaveMacro(const CString& folder, const CString& name, const CString& text,
                            const CString& description);
// Deletes both files. False for a name that is no plain name.
QVT_JOBS_API bool DeleteMacro(const CString& folder, const CString& name);
